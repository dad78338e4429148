/*
 * Loads a booked sale, its customer and the store locations of its products from the database into
 * plain structs that a receipt can be laid out from. The sale is assembled from one header query
 * and then one query for each kind of detail row, all on the caller's connection and keyed by the
 * sale's number. The customer and the product locations are separate reads, taking a customer code
 * and an item list such as a loaded sale carries. A sale that does not exist throws, while a
 * customer or product that does not exist simply leaves its data out.
 */
#include "printing/VendaImpressa.h"

#include "platform/core/Failure.h"

#include <QStringList>

namespace tulvar::printing {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

Decimal D(const db::Result& r, int i, const char* col) {
    return r.decimalOr(i, S(col));
}

// Reads one half of the sale's items, chosen by `devolvidos`. The coalesce counts a null flag as
// 'N', so each row falls into exactly one half: 'S' is returned, anything else is not. The braces
// fill TItemImpresso by position, so their order must follow the struct's declaration.
QList<TItemImpresso> Itens(db::Connection& c, qint64 numero, bool devolvidos) {
    const db::Result r = c.exec(S("SELECT codigo_produto::text AS codigo_produto, nome_produto, valor_un, "
                                  "qtd, desconto, valor_total, "
                                  "un, ncm, codigo_cfop::text AS codigo_cfop FROM vendas2 WHERE numero = "
                                  ":pNum AND (coalesce(devolvido, 'N') = 'S') = :pDev ORDER BY pk"),
                                {{S("pNum"), numero}, {S("pDev"), devolvidos}});
    QList<TItemImpresso> l;
    for (int i = 0; i < r.rows(); ++i)
        l.append({r.text(i, S("codigo_produto")), r.text(i, S("nome_produto")), D(r, i, "valor_un"),
                  D(r, i, "qtd"), D(r, i, "desconto"), D(r, i, "valor_total"), r.text(i, S("un")),
                  r.text(i, S("ncm")), r.text(i, S("codigo_cfop"))});
    return l;
}

// A table name cannot be a bound parameter, so `tabela` is spliced into the text and must stay a
// fixed name from the code; the sale's number is bound. Instalments due on the same day keep their
// pk order, and a null due date becomes an invalid QDate.
QList<TParcelaImpressa> Parcelas(db::Connection& c, const char* tabela, qint64 numero) {
    const db::Result r = c.exec(S("SELECT vencimento, valor FROM ") + S(tabela) +
                                    S(" WHERE numero = :pNum ORDER BY vencimento, pk"),
                                {{S("pNum"), numero}});
    QList<TParcelaImpressa> l;
    for (int i = 0; i < r.rows(); ++i)
        l.append({r.date(i, S("vencimento")).value_or(QDate()), D(r, i, "valor")});
    return l;
}

} // namespace

TVendaImpressa LeVendaImpressa(db::Connection& c, qint64 numero) {
    const db::Result h = c.exec(S("SELECT * FROM vendas1 WHERE numero = :pNum"), {{S("pNum"), numero}});
    // Must come before the reads below, which all take row 0.
    if (h.isEmpty())
        throw Failure(S("Venda ") + QString::number(numero) + S(" não encontrada."));
    TVendaImpressa v;
    v.numero = numero;
    auto t = [&](const char* col) { return h.text(0, S(col)); };
    v.np = t("np");
    v.tipo = t("tipo");
    v.boleto = t("boleto");
    v.descricao_outros = t("descricao_outros");
    v.tipo_cartao_credito = t("tipo_cartao_credito");
    v.xml_transmitido = t("xml_transmitido");
    v.documento = t("documento");
    v.codigo_vendedor = t("codigo_vendedor");
    v.nome_vendedor = t("nome_vendedor");
    v.codigo_cliente = t("codigo_cliente");
    v.nome_cliente = t("nome_cliente");
    // Keeps null apart from an empty text: the optional stays unset for null, but holds an empty
    // string if that is what the column has.
    if (!h.isNull(0, S("cpf_cnpj_cliente")))
        v.cpf_cnpj_cliente = t("cpf_cnpj_cliente");
    v.numero_protocolo = h.integer(0, S("numero_protocolo"));
    v.codigo_mecanico = t("codigo_mecanico");
    v.nome_mecanico = t("nome_mecanico");
    v.emissao = h.date(0, S("emissao")).value_or(QDate());
    v.hora = h.time(0, S("hora")).value_or(QTime());
    v.desconto = D(h, 0, "desconto");
    v.juros = D(h, 0, "juros");
    v.total = D(h, 0, "total");
    v.dinheiro = D(h, 0, "dinheiro");
    v.cheque_bom = D(h, 0, "cheque_bom");
    v.cheque_pre = D(h, 0, "cheque_pre");
    v.cartao = D(h, 0, "cartao");
    v.ticket = D(h, 0, "ticket");
    v.outros = D(h, 0, "outros");
    v.troco = D(h, 0, "troco");
    v.vale_compra = D(h, 0, "vale_compra");
    v.valor_farmaciapopular = D(h, 0, "valor_farmaciapopular");
    // The columns count from 1 and the array from 0, so obs[0] takes obs1 and obs[3] takes obs4.
    for (int i = 0; i < 4; ++i)
        v.obs[i] = h.text(0, S("obs") + QString::number(i + 1));
    v.itens = Itens(c, numero, false);
    v.devolvidos = Itens(c, numero, true);
    const db::Result s = c.exec(S("SELECT codigo_servico::text AS codigo_servico, servico, valor, qtd, "
                                  "valor_total FROM vendas6 WHERE numero = :pNum ORDER BY pk"),
                                {{S("pNum"), numero}});
    for (int i = 0; i < s.rows(); ++i)
        v.servicos.append({s.text(i, S("codigo_servico")), s.text(i, S("servico")), D(s, i, "valor"),
                           D(s, i, "qtd"), D(s, i, "valor_total")});
    // The three tables share the columns vencimento and valor, which is why one reader serves
    // instalments, card instalments and cheques.
    v.parcelas = Parcelas(c, "vendas3", numero);
    v.parcelasCartao = Parcelas(c, "vendas4", numero);
    v.cheques = Parcelas(c, "vendas5", numero);
    return v;
}

TClienteImpresso LeClienteImpresso(db::Connection& c, const QString& codigo) {
    TClienteImpresso k;
    bool ok = false;
    const qint64 cod = codigo.trimmed().toLongLong(&ok);
    // An empty code or one such as "12A" gives the empty customer without a query; " 12 " is
    // trimmed and looks up 12.
    if (!ok)
        return k;
    // `dados` is null when pessoa is neither 'F' nor 'J', and also when the chosen number is null,
    // since joining text with null gives null in SQL.
    const db::Result r = c.exec(
        S("SELECT cpf, endereco, numero, bairro, complemento, nome_cidade, nome_estado, cep, telefone, "
          "celular, pontos, cast(case pessoa when 'F' then 'CPF.: ' || cpf when 'J' then 'CNPJ.: ' || cnpj "
          "end as varchar(30)) as dados FROM clientes WHERE codigo = :nCod"),
        {{S("nCod"), cod}});
    if (r.isEmpty())
        return k;
    auto t = [&](const char* col) { return r.text(0, S(col)); };
    k.cpf = t("cpf");
    k.endereco = t("endereco");
    k.numero = t("numero");
    k.bairro = t("bairro");
    k.complemento = t("complemento");
    k.nome_cidade = t("nome_cidade");
    k.nome_estado = t("nome_estado");
    k.cep = t("cep");
    k.telefone = t("telefone");
    k.celular = t("celular");
    k.dados = t("dados");
    k.pontos = r.integerOr(0, S("pontos"), 0);
    return k;
}

QList<TLocalizacaoProduto> LeLocalizacaoProdutos(db::Connection& c, const QList<TItemImpresso>& itens) {
    QStringList codigos;
    for (const TItemImpresso& i : itens) {
        bool ok = false;
        const qint64 cod = i.codigo_produto.toLongLong(&ok);
        // Codes that are not whole numbers are left out, so they cannot break the bigint cast of
        // the whole list.
        if (ok)
            codigos << QString::number(cod);
    }
    QList<TLocalizacaoProduto> l;
    if (codigos.isEmpty())
        return l;
    // The codes travel as one array literal: 5 and 12 become "{5,12}". A product sold on two lines
    // comes back once, and a code without a product row gives none, so the result can be shorter
    // than the item list.
    const db::Result r =
        c.exec(S("SELECT codigo::text AS codigo, nome, referencia1, referencia2, referencia3, "
                 "referencia4, localizacao FROM produtos WHERE codigo = ANY(:pCodigos::bigint[]) "
                 "ORDER BY codigo"),
               {{S("pCodigos"), QString(S("{") + codigos.join(QLatin1Char(',')) + S("}"))}});
    for (int i = 0; i < r.rows(); ++i) {
        auto t = [&](const char* col) { return r.text(i, S(col)); };
        l.append({t("codigo"), t("nome"), t("referencia1"), t("referencia2"), t("referencia3"),
                  t("referencia4"), t("localizacao")});
    }
    return l;
}

} // namespace tulvar::printing
