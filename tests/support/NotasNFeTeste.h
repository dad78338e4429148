#pragma once

// Stored NF-e of a store for the NF-e tests: a header with its items, installments, coupons,
// volumes and referenced keys. Header-only: the tests that include it link the nfe folder.

#include "nfe/GerenciadorNFe.h"
#include "nfe/RegistroNFe.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tulvar::test {

struct ItemNotaTeste {
    std::optional<qint64> produto; // none: a line without product
    QString p_s = QStringLiteral("P");
    QString cfop = QStringLiteral("5102");
    QString ncm = QStringLiteral("61091000");
    QString cst_icms = QStringLiteral("102");
};

struct NotaNFeTeste {
    std::optional<qint64> numero; // none: numbered as the editor numbers
    int loja = 1;
    db::Params cabecalho; // further header columns
    QList<ItemNotaTeste> itens;
    QList<QDate> parcelas;     // one installment of 10,00 each
    QList<int> cupons;         // COO of each coupon
    QStringList volumes;       // species of each volume
    QStringList referenciadas; // access keys
};

// Writes the note and its child rows; returns its number.
inline qint64 GravaNotaNFe(db::Connection& c, const NotaNFeTeste& n) {
    qint64 numero = 0;
    if (n.numero) {
        numero = *n.numero;
        db::Params p = n.cabecalho;
        QStringList nomes{QStringLiteral("numero"), QStringLiteral("loja")};
        QStringList marcas{QStringLiteral(":wN"), QStringLiteral(":wL")};
        for (int i = 0; i < p.size(); ++i) {
            nomes << db::identifier(p[i].first);
            marcas << QStringLiteral(":") + p[i].first;
        }
        p.append({QStringLiteral("wN"), numero});
        p.append({QStringLiteral("wL"), n.loja});
        c.exec(QStringLiteral("insert into nota1 (") + nomes.join(u',') + QStringLiteral(") values (") +
                   marcas.join(u',') + u')',
               p);
    } else {
        numero =
            nfe::InsereNumerado(c, QStringLiteral("nota1"), QStringLiteral("numero"), n.loja, n.cabecalho);
    }
    const QVariant num(numero);
    for (const ItemNotaTeste& i : n.itens)
        nfe::InsereNumerado(
            c, QStringLiteral("nota2"), QStringLiteral("pk"), n.loja,
            {{QStringLiteral("numero"), num},
             {QStringLiteral("p_s"), i.p_s},
             {QStringLiteral("codigo_produto"), i.produto ? QVariant(*i.produto) : QVariant()},
             {QStringLiteral("cfop"), i.cfop.isEmpty() ? QVariant() : QVariant(i.cfop.toInt())},
             {QStringLiteral("ncm"), i.ncm},
             {QStringLiteral("cst_icms"), i.cst_icms.isEmpty() ? QVariant() : QVariant(i.cst_icms)},
             {QStringLiteral("qtd"), QVariant::fromValue(Decimal(1, 0))},
             {QStringLiteral("valor_un"), QVariant::fromValue(Decimal(1000, 2))}});
    for (const QDate& d : n.parcelas)
        nfe::InsereNumerado(c, QStringLiteral("nota3"), QStringLiteral("pk"), n.loja,
                            {{QStringLiteral("numero"), num},
                             {QStringLiteral("vencimento"), d},
                             {QStringLiteral("valor"), QVariant::fromValue(Decimal(1000, 2))}});
    for (int coo : n.cupons)
        nfe::InsereNumerado(c, QStringLiteral("nota4"), QStringLiteral("pk"), n.loja,
                            {{QStringLiteral("numero"), num},
                             {QStringLiteral("ecf"), 1},
                             {QStringLiteral("coo"), coo},
                             {QStringLiteral("modelo"), QStringLiteral("2D")}});
    for (const QString& e : n.volumes)
        nfe::InsereNumerado(c, QStringLiteral("nota_volumes"), QStringLiteral("codigo"), n.loja,
                            {{QStringLiteral("numero"), num},
                             {QStringLiteral("quantidade"), 1},
                             {QStringLiteral("especie"), e}});
    for (const QString& k : n.referenciadas)
        nfe::InsereNumerado(c, QStringLiteral("nota_referenciadas"), QStringLiteral("codigo"), n.loja,
                            {{QStringLiteral("numero"), num}, {QStringLiteral("nfe_referenciada"), k}});
    return numero;
}

// What a note the editor saves needs around it: product 1 with its origin, the nature "VENDA" and a
// recipient that passes the recipient check. The recipient's code.
inline qint64 CadastrosNotaNFeTeste(db::Connection& c) {
    c.exec(QStringLiteral(
        "insert into produtos (codigo, nome, classifica_origem) values (1, 'CAMISA', '0 - Nacional')"));
    c.exec(QStringLiteral("insert into natureza (nome) values ('VENDA')"));
    return c
        .exec(QStringLiteral(
            "insert into clientes (nome, cpf, cep, numero, codigo_cidade, contribuinte_icms) "
            "values ('ANA', '123.456.789-09', '01001-000', '10', 3550308, 9) returning codigo"))
        .integer(0, 0)
        .value_or(0);
}

// A fiscal settings row of the station and store that passes the editor's settings check.
inline void GravaParametrosNFeTeste(db::Connection& c, int estacao, int loja, std::optional<int> forma = 0,
                                    const QString& certificado = QStringLiteral("1234ABCD")) {
    c.exec(QStringLiteral("delete from parametros_nota where estacao = :e and loja = :l"),
           {{QStringLiteral("e"), estacao}, {QStringLiteral("l"), loja}});
    c.exec(QStringLiteral(
               "insert into parametros_nota (estacao, loja, certificado_numserie, geral_formaemissao, "
               "emitente_cnpj, emitente_cep) values (:e, :l, :c, :f, '11.222.333/0001-81', "
               "'01001-000')"),
           {{QStringLiteral("e"), estacao},
            {QStringLiteral("l"), loja},
            {QStringLiteral("c"), certificado},
            {QStringLiteral("f"), forma ? QVariant(*forma) : QVariant()}});
}

// Every row of the note's six tables, to compare before and after.
inline QString FotoNotasNFe(db::Connection& c) {
    QString f;
    for (const char* t : {"nota1", "nota2", "nota3", "nota4", "nota_volumes", "nota_referenciadas"}) {
        const auto r =
            c.exec(QStringLiteral("select t::text from %1 t order by 1").arg(QString::fromLatin1(t)));
        for (int i = 0; i < r.rows(); ++i)
            f += r.text(i, 0) + u'\n';
    }
    return f;
}

// A manager that records what the editor asks of it.
class GerenciadorNFeGravador : public nfe::TGerenciadorNFe {
public:
    bool aberto = true;
    QStringList chamadas;
    bool Aberto() const override { return aberto; }
    void AtualizaLista() override { chamadas << QStringLiteral("lista"); }
    void LocalizaNota(qint64 n) override { chamadas << QStringLiteral("localiza %1").arg(n); }
    void DefineTransmitir(bool contingencia) override {
        chamadas << (contingencia ? QStringLiteral("transmitirContingencia")
                                  : QStringLiteral("transmitirNFe"));
    }
    void Mostra() override { chamadas << QStringLiteral("mostra"); }
};

} // namespace tulvar::test
