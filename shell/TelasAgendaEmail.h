#pragma once

// Registers the agenda, its settings and the promotion mailing with the menu items that open
// them (RegistroTelas.h): "&Agenda ", "P&arâmetros Agenda" and "&Enviar Promoção Por Email".
void RegistraTelasAgendaEmail();

class QWidget;
// Closes a screen of the client area with its frame (Esc on the agenda and promotion windows).
void FechaTelaMDI(QWidget* tela);
