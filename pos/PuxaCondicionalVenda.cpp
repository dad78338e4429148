/*
 * Brings the goods still out on a customer's consignments into the sale as item lines.
 * `PuxaCondicional` goes through its refusals first (no customer, lookup cancelled, no open line,
 * answer No) and writes only after the confirmation: the header's observations, then one `Vendas2`
 * row for each line that `LinhasCondicional` returned. Each row joins what the consignment
 * recorded with what `DadosRegistro` finds for the product. The consignment tables are only read
 * here.
 */
#include "pos/PuxaCondicionalVenda.h"

#include "pos/CondicionalNaRua.h"
#include "pos/RegrasVenda.h"
#include "shell/ParametrosEstacao.h"

namespace tulvar::pos {

const char* const kSemCondicional = "Este Cliente Não Possui Condicional !";
const char* const kPerguntaCondicional = "Deseja Realmente Puxar Os Produtos Do Condicional ?";

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// The product's type, margin and fiscal profile as the register holds them; the profile by the
// document type (the SAT profile for a CF-e).
db::Params DadosRegistro(db::Connection& c, qint64 codigo, const QString& np) {
    // Answers columns ready to be appended to a sale line. A product missing from the register
    // gives an empty list, so the line still goes in with the consignment's data alone.
    db::Params p;
    const auto r = c.exec(QStringLiteral("SELECT tipo, ml, codigo_perfil_fiscal, codigo_perfil_fiscal_sat "
                                         "FROM produtos WHERE codigo = :pCod"),
                          {{QStringLiteral("pCod"), codigo}});
    if (r.rows() == 0)
        return p;
    const QString tipo = r.text(0, QStringLiteral("tipo")).trimmed();
    // A blank type in the register counts as "P", so the line does not get an empty type.
    p.append({QStringLiteral("tipo"), tipo.isEmpty() ? QStringLiteral("P") : tipo});
    p.append({QStringLiteral("ml"), ValorFonte(r, 0, QStringLiteral("ml"))});
    // With `np` "S" the profile comes from `codigo_perfil_fiscal_sat`; any other value takes
    // `codigo_perfil_fiscal`.
    const auto perfil = r.integer(0, np.trimmed() == u"S" ? QStringLiteral("codigo_perfil_fiscal_sat")
                                                          : QStringLiteral("codigo_perfil_fiscal"));
    // `codigo_cfop` takes the key of the fiscal profile, while the CFOP itself goes to `cfop`
    // below. Without a profile the key is written as null and the four tax columns are left out.
    p.append({QStringLiteral("codigo_cfop"), perfil ? QVariant(*perfil) : QVariant()});
    if (!perfil)
        return p;
    TParametros dados(QStringLiteral("BuscaPerfilFiscal"));
    BuscaDadosPerfilFiscal(c, dados, *perfil);
    // These names serve twice, as fields of the profile and as columns of the sale line, so they
    // must match on both sides. A blank value becomes null.
    for (const char* col : {"cfop", "cst_icms", "cst_pis", "cst_cofins"}) {
        const QString valor = dados.text(QLatin1String(col)).trimmed();
        p.append({QLatin1String(col), valor.isEmpty() ? QVariant() : QVariant(valor)});
    }
    return p;
}

} // namespace

// Only the query without a number tests the customer and `lancado`; with a number, the choice the
// caller made stands. Both keep the order by `numero`, which `PuxaCondicional` relies on when it
// takes the observations from the first row.
db::Result LinhasCondicional(db::Connection& c, qint64 codigoCliente, std::optional<qint64> numero) {
    if (numero)
        return c.exec(QStringLiteral("SELECT c2.* FROM condicional2 c2 WHERE c2.numero = :pNum AND ") +
                          QLatin1String(kLinhaCondicionalAberta) +
                          QStringLiteral(" ORDER BY c2.numero, c2.pk"),
                      {{QStringLiteral("pNum"), *numero}});
    return c.exec(QStringLiteral("SELECT c2.* FROM condicional2 c2 WHERE c2.numero IN (SELECT numero FROM "
                                 "condicional1 WHERE codigo_cliente = :pCli AND lancado = 'S') AND ") +
                      QLatin1String(kLinhaCondicionalAberta) + QStringLiteral(" ORDER BY c2.numero, c2.pk"),
                  {{QStringLiteral("pCli"), codigoCliente}});
}

TResultadoCondicional PuxaCondicional(db::Connection& c, const TTabelasVenda& t, const TVendaPuxada& v,
                                      bool pesquisar, const std::function<std::optional<qint64>()>& escolhe,
                                      const TDialogosPuxada& d) {
    TResultadoCondicional r;
    if (!v.codigoCliente) {
        d.informacao(S(kClienteNaoInformado));
        r.semCliente = true;
        return r;
    }
    std::optional<qint64> numero;
    if (pesquisar) {
        numero = escolhe();
        if (!numero) {
            d.alerta(S(kOperacaoCancelada));
            return r;
        }
        // Set before the lines are read, so the result can carry a number while `puxou` is still
        // false.
        r.NUMERO_CO = numero;
    }
    const db::Result linhas = LinhasCondicional(c, *v.codigoCliente, numero);
    if (linhas.rows() == 0) {
        d.informacao(S(kSemCondicional));
        return r;
    }
    if (!d.pergunta(S(kPerguntaCondicional)))
        return r;

    // The header has room for one set of observations: they come from the first row's consignment.
    // With lines of consignments 12 and 15, those of 12 are kept.
    const auto obs =
        c.exec(QStringLiteral("SELECT obs1, obs2, obs3, obs4 FROM condicional1 WHERE numero = :pNum"),
               {{QStringLiteral("pNum"), linhas.integerOr(0, QStringLiteral("numero"), 0)}});
    if (obs.rows() > 0) {
        db::Params h;
        for (const char* col : {"obs1", "obs2", "obs3", "obs4"})
            h.append({QLatin1String(col), ValorFonte(obs, 0, QLatin1String(col))});
        GravaCabecalhoPuxado(c, t, h);
    }
    for (int i = 0; i < linhas.rows(); ++i) {
        // Only what is still out is sold: 5 taken and 2 returned give 3, and at 10.00 each the
        // line total is 30.00. A null quantity counts as zero.
        const Decimal qtd = linhas.decimalOr(i, QStringLiteral("qtd"), Decimal()) -
                            linhas.decimalOr(i, QStringLiteral("qtd_devolvida"), Decimal());
        const auto valorUn = linhas.decimal(i, QStringLiteral("valor_un"));
        auto f = [&](const char* col) { return ValorFonte(linhas, i, QLatin1String(col)); };
        // The consignment's number marks the line for the booking, which returns the consigned
        // line instead of taking the goods out of stock a second time.
        db::Params l = {
            {QStringLiteral("codigo_produto"), f("codigo_produto")},
            {QStringLiteral("nome_produto"), f("nome_produto")},
            {QStringLiteral("un"), f("un")},
            {QStringLiteral("valor_un"), f("valor_un")},
            {QStringLiteral("qtd"), QVariant::fromValue(qtd)},
            {QStringLiteral("valor_total"), QVariant::fromValue(qtd * valorUn.value_or(Decimal()))},
            {QStringLiteral("custo_un"), f("custo_un")},
            {QStringLiteral("aliquota"), f("aliquota")},
            {QStringLiteral("puxou_condicional"), true},
            {QStringLiteral("numero_condicional"), f("numero")},
        };
        // The register adds type, margin and tax data; cost and `aliquota` stay as the consignment
        // recorded them. A line without a product code goes in without the register's columns.
        if (const auto codigo = linhas.integer(i, QStringLiteral("codigo_produto")))
            l.append(DadosRegistro(c, *codigo, v.np));
        InsereLinhaPuxada(c, t, TabelaVenda::Vendas2, l);
        if (d.eventos)
            d.eventos();
    }
    r.puxou = true;
    return r;
}

} // namespace tulvar::pos
