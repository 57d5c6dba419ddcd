#pragma once

#include <array>
#include <string>

#include "ihmbase/Key.h"
#include "ihmbase/RTWndBase.h"

// Display styles of a notification.
enum : int { NOTIF_INFORMATION = 0, NOTIF_ALERTE = 1, NOTIF_STANDARD = 2 };

// A message window with the header band, a message and a set of keys:
// a waiting notice (no keys) or the dialog of AfficheNotification.
class Notification : public C_RTWndBase {
public:
    Notification(const SetOfKey& p_touches, TWindow* p_parent, const std::string& p_message,
                 int p_type = NOTIF_STANDARD);

    void SetMessage(const std::string& p_message);
    const std::string& GetMessage() const { return m_message; }
    int GetType() const { return m_type; }
    // Enter answers with this key when the set offers it (0: no default).
    void SetToucheDefaut(int p_id) { m_defaut = p_id; }
    // Hides and destroys the window.
    void Fermer() { CloseWindow(); }

    ecran::Description Decrire() const override;

protected:
    int ToucheOfferte(unsigned p_vk) const override;

private:
    std::string m_message;
    int m_type;
    int m_defaut = Key::NONE;
};

// The notice shown while a long step runs: no key, on top of the screen
// from its construction to its end.
class AvisAttente {
public:
    AvisAttente(TWindow* p_parent, const std::string& p_message,
                const std::array<std::string, 4>& p_entetes);
    ~AvisAttente() { Fermer(); }
    AvisAttente(const AvisAttente&) = delete;
    AvisAttente& operator=(const AvisAttente&) = delete;

    // On top again, after a window that covered it.
    void Montrer();
    void Fermer() { m_notification.Fermer(); }

private:
    Notification m_notification;
};

// Shows a modal question or notice and waits for one of p_touches. The key
// pressed is put in p_touche and returned; Key::NONE when the message
// stream ended first (or when the set is empty, or p_modale is false: the
// message is then shown once and closed).
int AfficheNotification(TWindow* p_parent, const std::string& p_texte1, const std::string& p_texte2,
                        const std::string& p_texte3, const std::string& p_texte4,
                        const std::string& p_message, const SetOfKey& p_touches, int p_toucheDefaut,
                        Key& p_touche, const std::string& p_aide = "", int p_type = NOTIF_STANDARD,
                        bool p_modale = true);

// The software version shown by the tool: [VERSION] VersionVisu of
// Applic.ini in the base directory, "Indefini" when not set.
std::string GetVersionVisu();
