#pragma once

#include "app/shell/shell_section.h"

class QLabel;

namespace tavolune {

class PaletteRow;
class SectionHeading;
class SegmentedSelector;

// The settings: language, appearance (theme and surface colours), measure unit, local data, the
// legal entries and the licence list. Every choice is a request to the root; what shows as chosen
// is always what the root holds.
class SettingsSection final : public ShellSection
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsSection)

public:
    enum LanguageChoice { French, English };
    enum ThemeChoice { Anthracite, Beige };
    enum UnitChoice { Millimeters, Inches };

    SettingsSection(const ShellInputs &inputs, bool wide, QWidget *parent = nullptr);

    void setInputs(const ShellInputs &inputs) override;

    SegmentedSelector *languageSelector() const { return m_language; }
    SegmentedSelector *themeSelector() const { return m_theme; }
    SegmentedSelector *unitSelector() const { return m_unit; }
    PaletteRow *paletteRow(MountSurface surface) const;

signals:
    void languageChangeRequested(const QString &language);
    void measureUnitChangeRequested(tavolune::MeasureUnit unit);
    // Only for a theme other than the one shown.
    void themeChangeRequested(tavolune::TavolThemeStyle style);
    void paletteChangeRequested(const tavolune::SurfacePalette &palette);

private:
    class LinkEntry;

    void openLegal(int entry);

    ShellInputs m_inputs;
    SectionHeading *m_heading;
    QLabel *m_languageTitle;
    SegmentedSelector *m_language;
    QLabel *m_appearanceTitle;
    QLabel *m_appearanceLine;
    SegmentedSelector *m_theme;
    PaletteRow *m_floor;
    PaletteRow *m_wall;
    PaletteRow *m_ceiling;
    QLabel *m_unitTitle;
    SegmentedSelector *m_unit;
    QLabel *m_unitHelp;
    QLabel *m_localDataTitle;
    QLabel *m_storageBody;
    QList<LinkEntry *> m_links;
    QLabel *m_themeLine;
    QLabel *m_versionLine;
};

} // namespace tavolune
