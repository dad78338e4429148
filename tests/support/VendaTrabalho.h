#pragma once

// A sale in a station's work tables, as the sale screen and the payment dialog leave it for the
// booking, and the views of the base tables the booking tests compare.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/LancamentoVenda.h"
#include "pos/TabelasVenda.h"
#include "tests/support/Registros.h"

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

// A bank account that issues boletos (agency 1234-5, account 67890-1, wallet "09"); its code.
qint64 InsereContaBoleto(db::Connection& c, const QString& banco = QStringLiteral("BANCO DO BRASIL"),
                         qint64 nossoNumeroInicial = 1000, const QVariantMap& outras = {});
// A customer with what a boleto's payer needs (a person with CPF, address, city and state).
inline qint64 InsereSacadoBoleto(db::Connection& c, const QString& nome = QStringLiteral("ANA SOUZA"),
                                 const QString& email = QStringLiteral("ana@example.com")) {
    return InsereCliente(c, nome,
                         {{QStringLiteral("pessoa"), QStringLiteral("F")},
                          {QStringLiteral("cpf"), QStringLiteral("123.456.789-09")},
                          {QStringLiteral("cep"), QStringLiteral("13010-100")},
                          {QStringLiteral("endereco"), QStringLiteral("AV BRASIL")},
                          {QStringLiteral("numero"), QStringLiteral("500")},
                          {QStringLiteral("bairro"), QStringLiteral("JARDIM")},
                          {QStringLiteral("nome_cidade"), QStringLiteral("CAMPINAS")},
                          {QStringLiteral("nome_estado"), QStringLiteral("SP")},
                          {QStringLiteral("email"), email}});
}

// The sale's boleto settings in the station's work table on account `conta`, as the payment's
// settings dialog leaves them, with `colunas` over the defaults.
void ConfiguraBoletoTrabalho(db::Connection& c, const pos::TTabelasVenda& t, qint64 conta,
                             const QVariantMap& colunas = {});

// A credit sale of 300.00 to `cliente` in three installments of 100.00 a month apart (the first due
// on `hoje` when `entrada`, paid then in cash) with "Gerar Boleto?" on account `conta` (`boleto`
// over the settings' defaults), the company as beneficiary and `pastaBancos` as the bank folder.
void VendaBoletoAPrazo(db::Connection& c, const pos::TTabelasVenda& t, pos::TVendaTela& tela, qint64 cliente,
                       qint64 conta, const QDate& hoje, bool entrada, const QVariantMap& boleto,
                       const QString& pastaBancos);

// Every row of each table as text, ordered: two pictures are equal when the tables hold the same.
QString RetratoTabelas(db::Connection& c, const QStringList& tabelas);
// The tables a booking writes or closes.
QStringList TabelasDoLancamento();

// One column of the booked header as text.
QString ColunaVenda(db::Connection& c, qint64 numero, const QString& coluna);

// The payment dialog's fixtures: station 1's header work row, item lines, installments and
// cheques put straight in, as the sale screen leaves them for the payment.

// Sets columns of the header work row, adding the row when the station has none.
inline void DefineCabecalhoVenda(db::Connection& c, const QVariantMap& colunas) {
    if (c.exec(QStringLiteral("select count(*) from tmpvendas1_1")).integer(0, 0).value_or(0) == 0)
        c.exec(QStringLiteral("insert into tmpvendas1_1 (numero, lancado) values (0, 'N')"));
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        c.exec(QStringLiteral("update tmpvendas1_1 set ") + db::identifier(it.key()) +
                   QStringLiteral(" = :v"),
               {{QStringLiteral("v"), it.value()}});
}

// A header column as text (empty for null).
inline QString ColunaCabecalhoVenda(db::Connection& c, const QString& coluna) {
    return c
        .exec(QStringLiteral("select ") + db::identifier(coluna) + QStringLiteral("::text from tmpvendas1_1"))
        .text(0, 0);
}

// An item line: product, amount and the item's own discount.
inline void InsereItemVenda(db::Connection& c, qint64 produto, const QString& valorTotal,
                            const QString& desconto = QStringLiteral("0")) {
    c.exec(
        QStringLiteral("insert into tmpvendas2_1 (codigo_produto, qtd, valor_un, valor_total, desconto) "
                       "values (:p, 1, :v::numeric, :v::numeric, :d::numeric)"),
        {{QStringLiteral("p"), produto}, {QStringLiteral("v"), valorTotal}, {QStringLiteral("d"), desconto}});
}

inline void InsereParcelaVenda(db::Connection& c, const QDate& vencimento, const QString& valor, int numero) {
    c.exec(QStringLiteral(
               "insert into tmpvendas3_1 (vencimento, valor, numero_parcela) values (:d, :v::numeric, :n)"),
           {{QStringLiteral("d"), vencimento}, {QStringLiteral("v"), valor}, {QStringLiteral("n"), numero}});
}

// A pre-dated cheque, registered ("S") or not ("N"); its key.
inline qint64 InsereChequeVenda(db::Connection& c, const QDate& vencimento, const QString& valor,
                                const QString& dados) {
    return c
        .exec(
            QStringLiteral("insert into tmpvendas5_1 (vencimento, valor, dados) values (:d, :v::numeric, :s) "
                           "returning pk"),
            {{QStringLiteral("d"), vencimento}, {QStringLiteral("v"), valor}, {QStringLiteral("s"), dados}})
        .integer(0, 0)
        .value_or(0);
}

inline int LinhasTrabalho(db::Connection& c, const QString& tabela) {
    return int(
        c.exec(QStringLiteral("select count(*) from ") + db::identifier(tabela)).integer(0, 0).value_or(0));
}

} // namespace tulvar::test
