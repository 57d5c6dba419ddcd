/*
 * Builds message windows on C_RTWndBase, used either as a waiting notice without keys or as a
 * question that waits for an answer. The message is cut into body lines, and the base class
 * handles headers, help line and keys. AfficheNotification creates the window, fills it, shows it,
 * and lets modal::Dialogue run until an offered key is pressed, then closes it. AvisAttente keeps
 * its window up for its own lifetime instead.
 */
#include "notification/Notification.h"

#include "debug/DebugStream.h"
#include "ihmbase/Modal.h"
#include "os/WinMessages.h"
#include "outils/GestINIBase.h"

Notification::Notification(const SetOfKey& p_touches, TWindow* p_parent,
                           const std::string& p_message, int p_type)
    : C_RTWndBase(p_parent, "Notification"), m_type(p_type) {
    SetAvailableVkey(p_touches);
    SetMessage(p_message);
}

void Notification::SetMessage(const std::string& p_message) {
    m_message = p_message;
    std::vector<std::string> lignes;
    std::size_t debut = 0;
    // Each newline ends a line, so a trailing one adds an empty last line, and an empty message
    // still gives one empty line.
    for (;;) {
        const std::size_t fin = p_message.find('\n', debut);
        lignes.push_back(p_message.substr(debut, fin == std::string::npos ? fin : fin - debut));
        if (fin == std::string::npos)
            break;
        debut = fin + 1;
    }
    SetLignes(lignes);
}

ecran::Description Notification::Decrire() const {
    ecran::Description d = C_RTWndBase::Decrire();
    d.type = m_type;
    return d;
}

int Notification::ToucheOfferte(unsigned p_vk) const {
    const int id = C_RTWndBase::ToucheOfferte(p_vk);
    // The default applies only when the base class finds nothing for Enter, so an offered Enter
    // keeps its own meaning. The default must itself be among the offered keys.
    if (id == Key::NONE && p_vk == VK_RETURN && m_defaut != Key::NONE && IsAvailableVkey(m_defaut))
        return m_defaut;
    return id;
}

AvisAttente::AvisAttente(TWindow* p_parent, const std::string& p_message,
                         const std::array<std::string, 4>& p_entetes)
    : m_notification(SetOfKey{}, p_parent, p_message, NOTIF_STANDARD) {
    m_notification.InitWindow(1);
    m_notification.InitZoneClient();
    m_notification.SetHeaderAllText(p_entetes[0], p_entetes[1], p_entetes[2], p_entetes[3]);
    m_notification.SetHelpText("");
    m_notification.ResetKey();
    Montrer();
    m_notification.SetFocus();
}

void AvisAttente::Montrer() {
    m_notification.Show(SW_SHOW);
    // Paints at once, so that the notice is visible before the caller starts its long step.
    m_notification.UpdateWindow();
}

int AfficheNotification(TWindow* p_parent, const std::string& p_texte1, const std::string& p_texte2,
                        const std::string& p_texte3, const std::string& p_texte4,
                        const std::string& p_message, const SetOfKey& p_touches, int p_toucheDefaut,
                        Key& p_touche, const std::string& p_aide, int p_type, bool p_modale) {
    // Cleared first, so that each early return leaves the caller with Key::NONE and not an older
    // key.
    p_touche = Key(Key::NONE);
    Notification n(p_touches, p_parent, p_message, p_type);
    if (!n.InitWindow(1))
        return Key::NONE;
    n.InitZoneClient();
    n.SetHeaderAllText(p_texte1, p_texte2, p_texte3, p_texte4);
    n.SetHelpText(p_aide);
    n.SetToucheDefaut(p_toucheDefaut);
    n.ResetKey();
    n.Show(SW_SHOW);
    n.UpdateWindow();
    n.SetFocus();
    // With an empty set no key could end the dialog, so it is not started.
    if (!p_modale || p_touches.IsEmpty()) {
        n.Fermer();
        return Key::NONE;
    }
    // Key::NONE when the message stream ends or the window is closed from
    // outside first.
    p_touche = Key(modal::Dialogue(n, modal::Reponses(p_touches)).Executer(Key::NONE));
    n.Fermer();
    if (p_touche == Key::NONE)
        SPY_DEBUG << "AfficheNotification : aucune touche, fin du flux de messages";
    else
        SPY_DEBUG << "AfficheNotification : touche " << p_touche.GetId();
    return p_touche;
}

std::string GetVersionVisu() {
    GestINIBase ini;
    ini.fixerNomFichierINI(GestINIBase::repertoireDeBase() + "Applic.ini");
    return ini.LireFichierINI("VERSION", "VersionVisu", "Indefini");
}
