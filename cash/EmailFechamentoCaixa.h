#pragma once

#include "cash/FechamentoCaixa.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The summary of a closed cash session mailed to the address kept in the station's settings.

// The station's choice of mailing the summary (`fechamento_email`) and its recipient
// (`email_enviar_fechamento`, as stored); no row: no mail.
struct TEmailFechamentoCaixa {
    bool enviar = false;
    QString destinatario;
};
TEmailFechamentoCaixa LeEmailFechamentoCaixa(tulvar::db::Connection& conexao, int estacao);

// "Assunto: Fechamento do Caixa <station> Data: <session date>".
QString AssuntoFechamentoEmail(int estacao, const QDate& data);

// The HTML body: the company, the station, the date and time it was written (`agora`) and four
// tables ("Fechamento Geral", "Totalizadores", "A Cair no Banco", "Demonstrativo") of the
// session's figures, `desconto` being the session's discount total. The company's name is
// escaped; every other text is the program's own.
QString CorpoFechamentoEmail(const QString& empresa, const TCaixaFechamento& caixa,
                             const tulvar::Decimal& desconto, const QDateTime& agora);
