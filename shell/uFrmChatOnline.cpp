/*
 * Opens the support chat page in a browser window centred on the primary screen, with
 * AbreChatOnline reusing the window held in the global pointer.
 */
#include "shell/uFrmChatOnline.h"

#include "platform/ui/Guard.h"

#include <QGuiApplication>
#include <QScreen>

TFrmChatOnline* FrmChatOnline = nullptr;

TFrmChatOnline::TFrmChatOnline(QWidget* parent, const QString& contato_chat_link)
    : TJanelaNavegador(parent, QStringLiteral("Chat Online - Fale Com Nossos Atendentes"),
                       contato_chat_link) {
    setObjectName(QStringLiteral("FrmChatOnline"));
    // primaryScreen() is null when no screen is present; the window then keeps its default
    // position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TFrmChatOnline::~TFrmChatOnline() {
    tulvar::ui::markClosing(this);
    if (FrmChatOnline == this)
        FrmChatOnline = nullptr;
}

TFrmChatOnline* AbreChatOnline(QWidget* parent, const QString& contato_chat_link) {
    // The link matters only on creation; while a window exists, a different link is ignored.
    if (!FrmChatOnline)
        FrmChatOnline = new TFrmChatOnline(parent, contato_chat_link);
    FrmChatOnline->show();
    FrmChatOnline->raise();
    return FrmChatOnline;
}
