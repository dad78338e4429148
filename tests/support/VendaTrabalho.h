#pragma once

// A sale in a station's work tables, as the sale screen and the payment dialog leave it for the
// booking, and the views of the base tables the booking tests compare.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace tulvar::test {

struct CabecalhoTrabalho {
    QString np = QStringLiteral("P");
    QString tipo = QStringLiteral("V");
    QVariant codigo_cliente;  // null: none
    QVariant codigo_vendedor; // null: none
    QVariant documento = 0;
    Decimal desconto;
    // Null: the sum of the lines and services; the total is the sub-total less the discount.
    std::optional<Decimal> sub_total, total;
    QVariant numero_mesa;
    QDate emissao; // invalid: the program's today
    QVariantMap outras;
};

struct LinhaTrabalho {
    LinhaTrabalho(qint64 p, const Decimal& q, const Decimal& total, const Decimal& d = Decimal())
        : produto(p), qtd(q), valor_total(total), desconto(d) {}
    qint64 produto = 0;
    Decimal qtd = Decimal::fromInt(1);
    Decimal valor_total; // the unit price is the total over the quantity
    Decimal desconto;
    bool rateio = true;
    QString tipo = QStringLiteral("P");
    QVariant codigo_cfop = 1; // the fiscal profile (`configuracao_cfop`)
    QString grade = QStringLiteral("N");
    QString lote = QStringLiteral("N");
    QVariantMap outras;
};

struct ServicoTrabalho {
    qint64 servico = 0;
    Decimal valor_total;
};

// The station's work tables made (when missing) and emptied, then the sale written in them.
void EscreveVendaTrabalho(db::Connection& c, const pos::TTabelasVenda& t, const CabecalhoTrabalho& cab,
                          const QList<LinhaTrabalho>& linhas, const QList<ServicoTrabalho>& servicos = {});
// A size/colour or lot row of a product in the work tables.
void GradeTrabalho(db::Connection& c, const pos::TTabelasVenda& t, qint64 produto, int tamanho, int cor,
                   int qtd);
void LoteTrabalho(db::Connection& c, const pos::TTabelasVenda& t, qint64 produto, const QString& lote,
                  int lotePk, const Decimal& qtd);

// A service row of the register.
qint64 InsereServico(db::Connection& c, const QString& nome);

// Every row of each table as text, ordered: two pictures are equal when the tables hold the same.
QString RetratoTabelas(db::Connection& c, const QStringList& tabelas);
// The tables a booking writes or closes.
QStringList TabelasDoLancamento();

// One column of the booked header as text.
QString ColunaVenda(db::Connection& c, qint64 numero, const QString& coluna);

} // namespace tulvar::test
