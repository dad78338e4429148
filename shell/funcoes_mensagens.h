#pragma once

#include <QString>

// The four message boxes every screen shows. All go through the one prompt seam of platform/ui.

// Warning, caption "Atenção" (or the caller's), OK.
void Alerta(const QString& mensagem);
void Alerta(const QString& mensagem, const QString& Caption);
// Information, caption "Aviso" (or the caller's), OK.
void Aviso(const QString& mensagem);
void Aviso(const QString& mensagem, const QString& Caption);
// Error, caption "Erro" (or the caller's), OK.
void Erro(const QString& mensagem);
void Erro(const QString& mensagem, const QString& Caption);
// Question, caption "Pergunta" (or the caller's), Yes and No with Yes the default. True only for
// Yes: closing the box any other way (Esc) is not a consent.
bool Pergunta(const QString& mensagem);
bool Pergunta(const QString& mensagem, const QString& Caption);
