#pragma once

#include "platform/fiscal/Certificado.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TFrmMenu;

// The warning on the main window's desktop before the store's digital certificate stops every
// invoice.

// The warning for a certificate valid until `validade` (its notAfter, time of day included), on
// the day `hoje`: "Expirou" once it is past, "Expira" within 360 hours of it; empty when it is
// further off, or past by more than 100 days (an unreadable certificate, no date, gives nothing).
QString AvisoVencimentoCertificado(const QDateTime& validade, const QDate& hoje);

// Reads the certificate of the fiscal settings (serial `certificado_numserie` among the station's
// certificates, its password behind `certificado_senha`) and puts the warning of the computer's
// date into `lblmensagens`. Reports nothing on any failure: an unreadable certificate shows
// nothing.
void VerificaVencimentoCertificado(
    TFrmMenu& menu,
    const QString& pastaCertificados = tulvar::fiscal::RepositorioCertificados::pastaPadrao());
