/*
 * Reads, creates, edits, totals and deletes purchase entries, with the header in entrad1 and the
 * items in entrad2. A header field is written by GravaCampoEntrada and the totals are then brought
 * up to date by TotaisAposEdicao, or by TotaisAposItens when items changed. Which calculation runs
 * depends on the calcular_custo_ratear parameter. The last two functions read an entry's label
 * data and its stored XML.
 */
#include "stock/EntradaProdutos.h"

#include "platform/core/Clock.h"
#include "platform/db/Booking.h"
#include "platform/fiscal/Xml.h"

#include <QStringList>

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}

// The column's size: a longer text is not a document this program stored.
constexpr qsizetype kTamanhoArquivoXml = 10485760;

} // namespace

// Both header readers below use this one list, so their results have the same columns in the same
// order.
QString ColunasCabecalho() {
    return S("numero, emissao, documento, possui_nota, tipo, codigo_fornecedor, nome_fornecedor, sub_total, "
             "desconto, frete, outras_despesas, total, valor_ipi, valor_transportadora, codigo_despesa, "
             "nome_despesa, lancado, nome_usuario, xml");
}

// Reads only the two ends of the table. With numbers 1 to 1000 it gives 1 to 101 and 900 to 1000;
// in a short table the ranges overlap, but `or` still gives each row once. An empty table has no
// min or max, so no row matches.
db::Result LeEntradasAbertura(db::Connection& c) {
    return c.exec(
        S("select ") + ColunasCabecalho() +
        S(" from entrad1 where numero <= (select min(numero) + 100 from entrad1) or numero >= (select "
          "max(numero) - 100 from entrad1) order by numero"));
}

// Both dates are included; a start later than the end gives no rows.
db::Result LeEntradasPeriodo(db::Connection& c, const QDate& de, const QDate& ate) {
    return c.exec(S("select ") + ColunasCabecalho() +
                      S(" from entrad1 where emissao between :pDe and :pAte order by numero, emissao"),
                  {{S("pDe"), de}, {S("pAte"), ate}});
}

// The database assigns the number and `returning` brings it back in the same statement, so no
// second query has to guess which row is new. The user name is cut to 30 characters.
qint64 IncluiEntrada(db::Connection& c, const QString& usuario) {
    return c
        .exec(S("insert into entrad1 (emissao, tipo, lancado, nome_usuario) values (:pEmissao, 'V', 'N', "
                ":pUsuario) returning numero"),
              {{S("pEmissao"), Clock::today()}, {S("pUsuario"), usuario.left(30)}})
        .integerOr(0, S("numero"), 0);
}

// The header fields open to direct editing. sub_total and total are absent because the totals
// functions below write them, and lancado because it decides whether an entry may still be edited.
bool CampoEditavelCabecalho(const QString& campo) {
    static const QStringList editaveis{S("emissao"),           S("documento"),
                                       S("possui_nota"),       S("tipo"),
                                       S("codigo_fornecedor"), S("nome_fornecedor"),
                                       S("desconto"),          S("frete"),
                                       S("outras_despesas"),   S("valor_transportadora"),
                                       S("codigo_despesa"),    S("nome_despesa")};
    return editaveis.contains(campo);
}

bool GravaCampoEntrada(db::Connection& c, qint64 numero, const QString& campo, const QVariant& valor) {
    // A column name cannot be a bound parameter and is joined into the statement, so it must be
    // one of the known fields before the SQL is built.
    if (!CampoEditavelCabecalho(campo))
        throw Failure(S("Campo não editável: ") + campo);
    // The posted state is tested in the update itself, so no posting can slip in between a check
    // and the write. False means that no row was changed: the entry is posted or does not exist. A
    // null lancado counts as not posted.
    return c.exec(S("update entrad1 set ") + db::identifier(campo) +
                      S(" = :pValor where numero = :pNumero and coalesce(lancado, 'N') <> 'S'"),
                  {{S("pValor"), valor}, {S("pNumero"), numero}})
               .affected() > 0;
}

std::optional<QString> NomeFornecedor(db::Connection& c, qint64 codigo) {
    const db::Result r =
        c.exec(S("select nome from fornecedores where codigo = :pCodigo"), {{S("pCodigo"), codigo}});
    // An empty optional means that there is no such code, which the caller can tell from a
    // supplier whose name is blank.
    return r.isEmpty() ? std::nullopt : std::optional<QString>(r.text(0, 0));
}

std::optional<QString> NomeDespesa(db::Connection& c, qint64 codigo) {
    const db::Result r =
        c.exec(S("select nome from despesas where codigo = :pCodigo"), {{S("pCodigo"), codigo}});
    return r.isEmpty() ? std::nullopt : std::optional<QString>(r.text(0, 0));
}

// The discount is the only amount taken off: 100 of items, 10 of freight, 5 of IPI and 2 of other
// expenses, less 7, give 110.
Decimal TotalEntradaDigitada(const Decimal& sub_total, const Decimal& frete, const Decimal& valor_ipi,
                             const Decimal& outras_despesas, const Decimal& desconto) {
    return sub_total + frete + valor_ipi + outras_despesas - desconto;
}

namespace {

// The typed entry's total from its stored amounts, in the same statement that may set its sub-total.
void GravaTotalDigitada(db::Connection& c, qint64 numero, const std::optional<Decimal>& subTotal) {
    const db::Result r =
        c.exec(S("select sub_total, frete, valor_ipi, outras_despesas, desconto from entrad1 "
                 "where numero = :pNumero"),
               {{S("pNumero"), numero}});
    if (r.isEmpty())
        return;
    // A sub-total passed in wins over the stored one; without it the stored one is used and
    // written back.
    const Decimal sub = subTotal.value_or(r.decimalOr(0, S("sub_total")));
    const Decimal total =
        TotalEntradaDigitada(sub, r.decimalOr(0, S("frete")), r.decimalOr(0, S("valor_ipi")),
                             r.decimalOr(0, S("outras_despesas")), r.decimalOr(0, S("desconto")));
    // The total is worked out from the unrounded sub-total and each is rounded on its own, a half
    // going to the even digit. A sum of 10.125 with 1.00 of freight stores 10.12 and, from 11.125,
    // 11.12.
    c.exec(S("update entrad1 set sub_total = :pSub, total = :pTotal where numero = :pNumero"),
           {{S("pSub"), V(sub.rounded(2, Rounding::HalfEven))},
            {S("pTotal"), V(total.rounded(2, Rounding::HalfEven))},
            {S("pNumero"), numero}});
}

// True for an existing entry that did not come from an XML and is not posted. A null in either
// column counts as 'N'.
bool Digitada(db::Connection& c, qint64 numero) {
    const db::Result r = c.exec(S("select coalesce(xml, 'N') as xml, coalesce(lancado, 'N') as lancado from "
                                  "entrad1 where numero = :pNumero"),
                                {{S("pNumero"), numero}});
    return !r.isEmpty() && r.text(0, S("xml")) == S("N") && r.text(0, S("lancado")) != S("S");
}

} // namespace

// Called after a header field changed. The items are the same, so with 'N' the stored sub-total
// stands and only the total follows the new amounts. A parameter that is neither 'S' nor 'N'
// leaves the totals alone.
void TotaisAposEdicao(db::Connection& c, qint64 numero, const TParametrosEntrada& p) {
    if (!Digitada(c, numero))
        return;
    if (p.calcular_custo_ratear == S("S"))
        Calcula_Impostos(c, numero, p.ajustar_margem_valor);
    else if (p.calcular_custo_ratear == S("N"))
        GravaTotalDigitada(c, numero, std::nullopt);
}

void TotaisAposItens(db::Connection& c, qint64 numero, const TParametrosEntrada& p) {
    if (p.calcular_custo_ratear == S("S")) {
        Calcula_Impostos(c, numero, p.ajustar_margem_valor);
        return;
    }
    if (p.calcular_custo_ratear != S("N"))
        return;
    // One query brings the state of the entry and the sum of its items: 2 at 3.50 and 1 at 4.00
    // give 11.00. The inner coalesce counts a missing cost or quantity as 0, and the outer one
    // turns the null sum of an entry without items into 0.
    const db::Result r =
        c.exec(S("select coalesce(lancado, 'N') as lancado, coalesce(xml, 'N') as xml, (select "
                 "coalesce(sum(coalesce(custo_un, 0) * coalesce(qtd, 0)), 0) from entrad2 where "
                 "numero = :pNumero) as soma from entrad1 where numero = :pNumero"),
               {{S("pNumero"), numero}});
    if (r.isEmpty() || r.text(0, S("lancado")) == S("S"))
        return;
    const Decimal soma = r.decimalOr(0, S("soma"));
    // A typed entry gets sub-total and total together. An entry from an XML gets only the
    // sub-total here, and its total stays as stored.
    if (r.text(0, S("xml")) == S("N"))
        GravaTotalDigitada(c, numero, soma);
    else
        c.exec(S("update entrad1 set sub_total = :pSub where numero = :pNumero"),
               {{S("pSub"), V(soma.rounded(2, Rounding::HalfEven))}, {S("pNumero"), numero}});
}

// Removes the entry with its payments, the cash movements of those payments and its item rows, all
// in one transaction, so a failure halfway leaves the entry whole.
void ExcluiEntrada(db::Connection& c, qint64 numero) {
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        const db::Params n{{S("pNumero"), numero}};
        // The payment numbers are read first because the rows in caimov1, pagamentos2 and
        // pagamentos3 are found only through them, not through the entry's number.
        const db::Result pagamentos = c.exec(
            S("select lancamento from pagamentos1 where numero_entrada = :pNumero order by lancamento"), n);
        for (int i = 0; i < pagamentos.rows(); ++i) {
            const db::Params l{{S("pLancamento"), pagamentos.integerOr(i, S("lancamento"), 0)}};
            c.exec(S("delete from caimov1 where lancamento_pagamento = :pLancamento"), l);
            c.exec(S("delete from pagamentos3 where lancamento = :pLancamento"), l);
            c.exec(S("delete from pagamentos2 where lancamento = :pLancamento"), l);
        }
        // These tables share the column `numero`, so one statement serves them all. entrad2 comes
        // last, after the tables that detail its items.
        for (const char* tabela : {"entrad_lote", "entrad_grade", "entrad3", "entrad4", "entrad2"})
            c.exec(S("delete from ") + S(tabela) + S(" where numero = :pNumero"), n);
        c.exec(S("delete from pagamentos1 where numero_entrada = :pNumero"), n);
        // The header goes last, when none of the rows deleted above refers to it any longer.
        c.exec(S("delete from entrad1 where numero = :pNumero"), n);
    });
}

// One record for each item row, in the order of pk; an unknown entry gives an empty list.
QList<TItemEtiquetaEntrada> ItensEtiquetaEntrada(db::Connection& c, qint64 numero) {
    const db::Result r = c.exec(S("select codigo_produto, nome_produto, qtd, preco_vista from entrad2 where "
                                  "numero = :pNumero order by pk"),
                                {{S("pNumero"), numero}});
    QList<TItemEtiquetaEntrada> itens;
    for (int i = 0; i < r.rows(); ++i) {
        TItemEtiquetaEntrada e;
        e.codigo = r.integerOr(i, S("codigo_produto"), 0);
        e.nome = r.text(i, S("nome_produto"));
        // A label count must be whole, so the quantity is rounded with halves going to the even
        // number: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0.
        e.qtd = int(r.decimalOr(i, S("qtd")).rounded(0, Rounding::HalfEven).toString().toLongLong());
        e.preco_vista = r.decimalOr(i, S("preco_vista"));
        itens.append(e);
    }
    return itens;
}

// Gives the stored XML as UTF-8 bytes, or nothing when the entry does not exist or its text is
// blank, too long or not readable as a document.
std::optional<QByteArray> XmlGuardadoEntrada(db::Connection& c, qint64 numero) {
    const db::Result r =
        c.exec(S("select arquivo_xml from entrad1 where numero = :pNumero"), {{S("pNumero"), numero}});
    const QString texto = r.isEmpty() ? QString() : r.text(0, 0);
    // The size is tested before the text is converted and parsed, so an oversized one costs
    // neither step. It counts the QString's UTF-16 units, not the UTF-8 bytes returned.
    if (texto.trimmed().isEmpty() || texto.size() > kTamanhoArquivoXml)
        return std::nullopt;
    const QByteArray bytes = texto.toUtf8();
    try {
        // The parsed document is thrown away: the call is made for its exception alone. Failures
        // other than FalhaXml go on to the caller.
        fiscal::DocumentoXml::le(bytes, fiscal::TipoXml::Documento);
    } catch (const fiscal::FalhaXml&) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace tulvar::estoque
