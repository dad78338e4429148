/*
 * Reads stored invoices back into the `TNotaPapel` structure the paper form is filled from. `Le`
 * gathers the header, items, customer and carrier, then hands the items to `resume`, which groups
 * them by ICMS rate and reduction in the temporary table and leaves the groups there for `Le` to
 * read. That table is made by the constructor, dropped by the destructor and reused from note to
 * note, so a summary must be read before the next one is gathered. `Existe` and `Selecao` only
 * look up numbers and leave the table alone.
 */
#include "fiscal/ImpressaoNotasFiscais.h"

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// One name per scratch table of the program, so that two screens on the one connection keep
// theirs apart.
QString NovoNome() {
    // The counter lives as long as the program, so names run temp_nota_papel_1, temp_nota_papel_2
    // and so on, and none is given out twice. Another station may use the same name, because
    // PostgreSQL keeps temporary tables private to their session.
    static int n = 0;
    return S("temp_nota_papel_%1").arg(++n);
}

// A column the installed schema may lack (the header's CFOP, seller and observations) reads
// as empty.
Decimal D(const db::Result& r, int i, const char* coluna) {
    return r.column(QLatin1String(coluna)) < 0 ? Decimal() : r.decimalOr(i, QLatin1String(coluna));
}
QString T(const db::Result& r, int i, const char* coluna) {
    return r.column(QLatin1String(coluna)) < 0 ? QString() : r.text(i, QLatin1String(coluna));
}

// A CFOP kept as its four digits (5102) reads on the form as 5,102.
Decimal Cfop(const Decimal& v) {
    // Only a whole value from 1000 up is divided: 5102 gives 5.102. A code already kept as 5.102
    // is below 1000 and passes unchanged, as does zero, so applying this twice does no harm.
    if (v >= Decimal(1000, 0) && v.rounded(0, Rounding::Truncate) == v)
        return v.divided(Decimal(1000, 0), 3, Rounding::HalfUp);
    return v;
}

} // namespace

// The table name cannot be a bound parameter, so it is put into the text through `db::identifier`.
// The connection is held by reference and used again in the destructor, so it must outlive this
// object.
TImpressaoNotasFiscais::TImpressaoNotasFiscais(db::Connection& c, int loja)
    : c_(c), loja_(loja), tabela_(NovoNome()) {
    c_.exec(S("create temp table if not exists %1 (aliq numeric(6,2), base_calc numeric(14,3), icms "
              "numeric(14,3), "
              "val_cont numeric(14,3), sit numeric(6,2), ordem integer)")
                .arg(db::identifier(tabela_)));
}

// An exception leaving a destructor would end the program, so a failed drop is swallowed here. `if
// exists` covers a connection opened again since, whose new session never had the table.
TImpressaoNotasFiscais::~TImpressaoNotasFiscais() {
    try {
        c_.exec(S("drop table if exists %1").arg(db::identifier(tabela_)));
    } catch (...) {
        // a temporary table goes with its session
    }
}

// True does not promise that `Le` returns the note, as `Le` also wants at least one item.
bool TImpressaoNotasFiscais::Existe(qint64 numero) {
    return !c_.exec(S("select numero from nota1 where numero = :nCod and loja = :wL"),
                    {{S("nCod"), numero}, {S("wL"), loja_}})
                .isEmpty();
}

// Both ends are included and gaps are passed over: 10 to 12 with no note 11 gives 10 and 12. A
// range with `de` above `ate` gives an empty list, not an error.
QList<qint64> TImpressaoNotasFiscais::Selecao(qint64 de, std::optional<qint64> ate) {
    const db::Result r = ate ? c_.exec(S("select numero from nota1 where loja = :wL and numero between "
                                         ":nNum1 and :nNum2 order by numero"),
                                       {{S("wL"), loja_}, {S("nNum1"), de}, {S("nNum2"), *ate}})
                             : c_.exec(S("select numero from nota1 where loja = :wL and numero = :nNum1"),
                                       {{S("wL"), loja_}, {S("nNum1"), de}});
    QList<qint64> l;
    for (int i = 0; i < r.rows(); ++i)
        l << r.integerOr(i, S("numero"), 0);
    return l;
}

// `reducoes` runs parallel to `itens`, the same index meaning the same item, so both must have the
// same length. The reduction is stored as `sit` and only separates the groups; it enters no sum.
void TImpressaoNotasFiscais::resume(const QList<TItemNotaPapel>& itens, const QList<Decimal>& reducoes) {
    const QString t = db::identifier(tabela_);
    // The connection may have been opened again since the screen was made.
    c_.exec(S("create temp table if not exists %1 (aliq numeric(6,2), base_calc numeric(14,3), icms "
              "numeric(14,3), "
              "val_cont numeric(14,3), sit numeric(6,2), ordem integer)")
                .arg(t));
    // The groups of the note read before are still in the table and would be added to this note's.
    c_.exec(S("delete from %1").arg(t));
    for (int k = 0; k < itens.size(); ++k) {
        const TItemNotaPapel& i = itens[k];
        db::Params p{{S("pAliq"), QVariant::fromValue(i.icms)},
                     {S("pSit"), QVariant::fromValue(reducoes[k])},
                     {S("pValor"), QVariant::fromValue(i.valorTotal)}};
        // Tries to add the item to an existing group first. Two items of 100 and 50 at 18%, with
        // equal reduction: the first finds no row and is inserted with base 100, ICMS 18 and value
        // 100; the second brings the row to 150, 27 and 150. At rate 0 the base stays 0 while
        // `val_cont` still grows.
        const db::Result r = c_.exec(
            S("update %1 set base_calc = base_calc + case when cast(:pAliq as numeric) <> 0 then "
              "cast(:pValor as numeric) else 0 end, icms = icms + cast(:pValor as numeric) * cast(:pAliq as "
              "numeric) / 100, val_cont = val_cont + cast(:pValor as numeric) "
              "where aliq = cast(:pAliq as numeric) and sit = cast(:pSit as numeric)")
                .arg(t),
            p);
        // Added only now because the update has no such placeholder. A group keeps the index of
        // its first item: rates 18, 12, 18 give groups 0 and 1, and the summary is printed in that
        // order.
        p.append({S("pOrdem"), k});
        if (r.affected() == 0)
            c_.exec(S("insert into %1 (aliq, sit, base_calc, icms, val_cont, ordem) values (cast(:pAliq as "
                      "numeric), cast(:pSit as numeric), case when cast(:pAliq as numeric) <> 0 then "
                      "cast(:pValor as "
                      "numeric) else 0 end, cast(:pValor as numeric) * cast(:pAliq as numeric) / 100, "
                      "cast(:pValor "
                      "as numeric), :pOrdem)")
                        .arg(t),
                    p);
    }
}

std::optional<TNotaPapel> TImpressaoNotasFiscais::Le(qint64 numero) {
    const db::Params nota{{S("nNum"), numero}, {S("wL"), loja_}};
    // `select *` lets the header lack some columns: naming an absent one would fail the whole
    // query, whereas `T` and `D` test for it afterwards.
    const db::Result h = c_.exec(S("select * from nota1 where numero = :nNum and loja = :wL"), nota);
    if (h.isEmpty())
        return std::nullopt;
    // The left join keeps an item whose product is no longer registered, with brand and unit
    // empty. Both codes are compared as text, so the two columns need not share a type. Brand and
    // unit come from the product register, the other columns from the note's line.
    const db::Result itens =
        c_.exec(S("select n2.codigo_produto, n2.nome_produto, n2.qtd, n2.valor_un, n2.valor_total, n2.icms, "
                  "n2.reducao, "
                  "n2.cfop, p.nome_marca as marca, p.un from nota2 n2 left join produtos p on p.codigo::text "
                  "= n2.codigo_produto::text "
                  "where n2.numero = :nNum and n2.loja = :wL order by n2.pk"),
                nota);
    if (itens.isEmpty())
        return std::nullopt;
    TNotaPapel n;
    n.numero = numero;
    n.saida = T(h, 0, "tipo_se") == QLatin1String("S");
    n.natureza = T(h, 0, "natureza");
    // The note's CFOP; where the header keeps none, its first item's.
    n.cfop = Cfop(h.column(S("cfop")) >= 0 ? D(h, 0, "cfop") : D(itens, 0, "cfop"));
    n.emissao = h.date(0, S("emissao")).value_or(QDate());
    n.frete = T(h, 0, "frete");
    n.desconto = D(h, 0, "desconto");
    n.baseIcms = D(h, 0, "base_icms");
    n.valorIcms = D(h, 0, "valor_icms");
    n.baseSubs = D(h, 0, "base_subs");
    n.icmsSubs = D(h, 0, "icms_subs");
    n.valorFrete = D(h, 0, "valor_frete");
    n.valorSeguro = D(h, 0, "valor_seguro");
    n.valorDespesas = D(h, 0, "valor_despesas");
    n.valorIpi = D(h, 0, "valor_ipi");
    n.localEntrega = T(h, 0, "local_entrega");
    n.nomeVendedor = T(h, 0, "nome_vendedor");
    n.codigoVendedor = h.column(S("codigo_vendedor")) < 0 ? 0 : h.integerOr(0, S("codigo_vendedor"), 0);
    // Reads obs1 to obs8. The temporary byte array lives until the end of the statement, so the
    // pointer stays valid during the call.
    for (int i = 0; i < 8; ++i)
        n.obs[i] = T(h, 0, QStringLiteral("obs%1").arg(i + 1).toLatin1().constData());

    // A note without a customer code searches for -1; when no row is found, `cliente` keeps its
    // initial values and the note is still returned. The carrier below is treated the same way.
    const db::Result c = c_.exec(S("select * from clientes where codigo = :c"),
                                 {{S("c"), h.integer(0, S("codigo_cliente")).value_or(-1)}});
    if (!c.isEmpty()) {
        TClienteNotaPapel& k = n.cliente;
        k.pessoaFisica = T(c, 0, "pessoa") == QLatin1String("F");
        k.codigo = c.integerOr(0, S("codigo"), 0);
        k.nome = T(c, 0, "nome");
        k.cpfCnpj = T(c, 0, k.pessoaFisica ? "cpf" : "cnpj");
        k.endereco = T(c, 0, "endereco");
        k.bairro = T(c, 0, "bairro");
        k.cep = T(c, 0, "cep");
        // The register keeps the customer's city and state as `nome_cidade` and `nome_estado`.
        k.cidade = T(c, 0, "nome_cidade");
        k.telefone = T(c, 0, "telefone");
        k.estado = T(c, 0, "nome_estado");
        // As with the document number above, the kind of person decides which column is read.
        k.inscricao = T(c, 0, k.pessoaFisica ? "ip" : "ie");
    }
    const db::Result t = c_.exec(S("select * from transportadoras where codigo = :c"),
                                 {{S("c"), h.integer(0, S("codigo_transportadora")).value_or(-1)}});
    if (!t.isEmpty()) {
        TTransportadoraNotaPapel& k = n.transportadora;
        k.pessoaFisica = T(t, 0, "pessoa") == QLatin1String("F");
        k.nome = T(t, 0, "nome");
        k.placa = T(t, 0, "placa");
        k.estado = T(t, 0, "estado");
        k.cpfCnpj = T(t, 0, k.pessoaFisica ? "cpf" : "cnpj");
        k.endereco = T(t, 0, "endereco");
        k.cidade = T(t, 0, "cidade");
        k.inscricao = T(t, 0, "inscricao");
    }

    QList<Decimal> reducoes;
    for (int i = 0; i < itens.rows(); ++i) {
        // The values are matched to the fields by position, so their order must follow the
        // declaration of `TItemNotaPapel`.
        n.itens.append({T(itens, i, "codigo_produto"), T(itens, i, "nome_produto"), T(itens, i, "marca"),
                        T(itens, i, "un"), D(itens, i, "qtd"), D(itens, i, "valor_un"),
                        D(itens, i, "valor_total"), D(itens, i, "icms")});
        reducoes << D(itens, i, "reducao");
    }
    resume(n.itens, reducoes);
    const db::Result r = c_.exec(
        S("select aliq, sit, base_calc, icms, val_cont from %1 order by ordem").arg(db::identifier(tabela_)));
    for (int i = 0; i < r.rows(); ++i)
        n.resumo.append(
            {D(r, i, "aliq"), D(r, i, "sit"), D(r, i, "base_calc"), D(r, i, "icms"), D(r, i, "val_cont")});
    return n;
}
