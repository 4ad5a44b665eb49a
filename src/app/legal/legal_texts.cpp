#include "app/legal/legal_texts.h"

namespace tavolune {

namespace {

QList<LegalSection> privacy(const Strings &strings, const QString &contact)
{
    if (strings.english())
        return {
            {u"Data you enter"_qs,
             u"Tavolune+ stores project names, room measurements, supports, notes and settings on "
             "this device. The current version does not require an account."_qs},
            {u"How the data is used"_qs,
             u"The data is used to display your surveys and create PDF reports. The current app "
             "has no advertising, analytics or automatic synchronization with a Tavolune+ "
             "server."_qs},
            {u"Sharing and storage"_qs,
             u"A PDF is sent to another app or person only when you use the share or print "
             "command. The selected service then applies its own privacy rules. Device backups, "
             "if enabled, are managed by the operating system."_qs},
            {u"Keeping and deleting data"_qs,
             u"Projects and support templates remain on the device until you delete them in the "
             "app. Uninstalling the app may erase its local data. Copies you shared and "
             "operating-system backups must be managed separately."_qs},
            {u"Your rights and contact"_qs,
             u"You can view, edit and delete your local records in the app. For questions, "
             "contact Atelier Tavolune+ at "_qs
                 + contact + u"."_qs},
        };
    return {
        {u"Données saisies"_qs,
         u"Tavolune+ enregistre sur cet appareil les noms des projets, les dimensions des locaux, "
         "les supports, les commentaires et les réglages. La version actuelle ne demande pas de "
         "compte."_qs},
        {u"Utilisation des données"_qs,
         u"Ces données servent à afficher les relevés et à créer les rapports PDF. L’application "
         "actuelle ne comporte ni publicité, ni mesure d’audience, ni synchronisation automatique "
         "avec un serveur Tavolune+."_qs},
        {u"Partage et sauvegardes"_qs,
         u"Un PDF est transmis à une autre application ou personne uniquement lorsque vous "
         "utilisez la fonction de partage ou d’impression. Le service choisi applique ensuite ses "
         "propres règles. Les sauvegardes de l’appareil, si elles sont activées, sont gérées par "
         "le système."_qs},
        {u"Conservation et suppression"_qs,
         u"Les projets et modèles de supports restent sur l’appareil jusqu’à leur suppression "
         "dans l’application. La désinstallation peut effacer les données locales. Les copies "
         "déjà partagées et les sauvegardes du système se gèrent séparément."_qs},
        {u"Vos droits et contact"_qs,
         u"Vous pouvez consulter, modifier et supprimer vos relevés locaux dans l’application. "
         "Pour toute question, contactez Atelier Tavolune+ à "_qs
             + contact + u"."_qs},
    };
}

QList<LegalSection> terms(const Strings &strings)
{
    if (strings.english())
        return {
            {u"Purpose"_qs,
             u"Tavolune+ helps record room dimensions, support positions and plate details, and "
             "prepare a PDF survey report."_qs},
            {u"Checking measurements"_qs,
             u"The user must check entered dimensions, positions and exported documents before "
             "using them for work. Tavolune+ does not perform a structural calculation or certify "
             "an installation."_qs},
            {u"Local records"_qs,
             u"Keep independent copies of important reports. Deleting a project or uninstalling "
             "the app may remove locally stored records."_qs},
            {u"Documents you create"_qs,
             u"You remain responsible for the information and comments you enter and for "
             "choosing who receives a shared PDF."_qs},
        };
    return {
        {u"Objet"_qs,
         u"Tavolune+ aide à relever les dimensions d’un local, les positions des supports et les "
         "caractéristiques des platines, puis à préparer un rapport PDF."_qs},
        {u"Vérification des cotes"_qs,
         u"L’utilisateur doit vérifier les dimensions, positions et documents exportés avant leur "
         "utilisation sur chantier. Tavolune+ ne réalise aucun calcul de structure et ne certifie "
         "pas une installation."_qs},
        {u"Relevés locaux"_qs,
         u"Conservez une copie indépendante des rapports importants. La suppression d’un projet "
         "ou la désinstallation de l’application peut supprimer les relevés locaux."_qs},
        {u"Documents créés"_qs,
         u"Vous restez responsable des informations et commentaires saisis ainsi que du choix "
         "des destinataires d’un PDF partagé."_qs},
    };
}

QList<LegalSection> publisher(const Strings &strings, const QString &contact)
{
    if (strings.english())
        return {
            {u"Publisher"_qs,
             u"Display name: Atelier Tavolune+ · Contact: "_qs + contact
                 + u". Any additional legal details depend on the publisher’s status and the "
                   "countries where the app is distributed."_qs},
            {u"App"_qs,
             u"Tavolune+ is a desktop application for recording support installations. This "
             "version works offline and stores its surveys on the device."_qs},
            {u"Intellectual property"_qs,
             u"Tavolune+ name, interface and original app content belong to their respective "
             "rights holders. Your project data remains yours."_qs},
        };
    return {
        {u"Éditeur"_qs,
         u"Nom affiché : Atelier Tavolune+ · Contact : "_qs + contact
             + u". Les autres informations légales dépendent du statut de l’éditeur et des pays "
               "où l’application est distribuée."_qs},
        {u"Application"_qs,
         u"Tavolune+ est une application de bureau de relevé d’implantation de supports. Cette "
         "version fonctionne hors connexion et conserve les relevés sur l’appareil."_qs},
        {u"Propriété intellectuelle"_qs,
         u"Le nom Tavolune+, son interface et les contenus originaux de l’application relèvent "
         "de leurs titulaires respectifs. Les données de vos projets restent les vôtres."_qs},
    };
}

} // namespace

QString legalTitle(LegalTopic topic, const Strings &strings)
{
    switch (topic) {
    case LegalTopic::privacy:
        return strings(QStringLiteral("privacy"));
    case LegalTopic::terms:
        return strings(QStringLiteral("termsOfUse"));
    case LegalTopic::publisher:
        break;
    }
    return strings(QStringLiteral("legalInformation"));
}

QString legalDateLine(const Strings &strings)
{
    return strings(QStringLiteral("legalUpdated"));
}

QList<LegalSection> legalSections(LegalTopic topic, const Strings &strings, const QString &contact)
{
    switch (topic) {
    case LegalTopic::privacy:
        return privacy(strings, contact);
    case LegalTopic::terms:
        return terms(strings);
    case LegalTopic::publisher:
        break;
    }
    return publisher(strings, contact);
}

QString contactAddress()
{
    return QStringLiteral(TAVOLUNE_CONTACT_EMAIL);
}

} // namespace tavolune
