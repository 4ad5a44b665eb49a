// The template library shows its heading until its content lands.

#include "app/shell/section_heading.h"
#include "app/shell/shell_section.h"

#include <QVBoxLayout>

namespace tavolune {

namespace {

// A section holding only its heading, with a stretch below it. The wide flag picks which string
// key is looked up and how the heading is made.
class HeadingOnlySection final : public ShellSection
{
public:
    HeadingOnlySection(const char *wideKey, const char *narrowKey, IconKind icon, bool wide)
        : m_key(QString::fromLatin1(wide ? wideKey : narrowKey))
        , m_heading(new SectionHeading(icon, wide, this))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_heading);
        column->addStretch();
    }

    void setInputs(const ShellInputs &inputs) override
    {
        // The text is looked up again on every new set of inputs, so it follows a change of
        // language.
        m_heading->setText(inputs.strings(m_key), inputs);
    }

private:
    QString m_key;
    SectionHeading *m_heading;
};

} // namespace

ShellSection *makeLibrarySection(const ShellInputs &inputs, bool wide)
{
    auto *section = new HeadingOnlySection("supportLibrary", "library", IconKind::library, wide);
    section->setObjectName(QStringLiteral("librarySection"));
    // Inputs are applied once before the section is returned, so the heading has its text from the
    // start.
    section->setInputs(inputs);
    return section;
}

} // namespace tavolune
