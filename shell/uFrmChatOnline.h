#pragma once

#include "shell/JanelaNavegador.h"

// "Chat Online - Fale Com Nossos Atendentes": the support chat page, centred on the screen.
class TFrmChatOnline : public TJanelaNavegador {
    Q_OBJECT
public:
    TFrmChatOnline(QWidget* parent, const QString& contato_chat_link);
    ~TFrmChatOnline() override;
};

extern TFrmChatOnline* FrmChatOnline;

// Creates the chat window when it is not open and shows it (`ChatOnlineClick`).
TFrmChatOnline* AbreChatOnline(QWidget* parent, const QString& contato_chat_link);
