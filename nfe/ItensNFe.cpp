/*
 * Applies the edits of the item grids directly to rows of `nota2`. The Le functions turn a typed
 * code into register values, the Poe functions put those on a line, and the others change single
 * cells or copy a profile. Every write goes through GravaLinha, which addresses the row by `pk`
 * and store. Setting a price or a quantity also writes `valor_total`, so the three columns must be
 * changed through these functions to stay in agreement.
 */
#include "nfe/ItensNFe.h"

#include <QStringList>

using namespace tulvar;

namespace nfe {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}

// Builds the update from the list: `qtd` and `valor_total` give "qtd = :qtd, valor_total =
// :valor_total". Names become part of the SQL, so they must be column names fixed in the code,
// while values are bound. The list must not be empty, and it is taken by value because the two key
// parameters are appended after the SET part is built.
void GravaLinha(db::Connection& c, int loja, qint64 pk, db::Params sets) {
    QStringList s;
    for (const auto& [nome, _] : sets)
        s << nome + S(" = :") + nome;
    sets.append({S("wPk"), pk});
    sets.append({S("wL"), loja});
    c.exec(S("update nota2 set ") + s.join(S(", ")) + S(" where pk = :wPk and loja = :wL"), sets);
}

// Accepts plain digits with blanks around them: " 0012 " gives 12, while "12a", "-5" and an empty
// text give none. The bound on the character code is needed because isDigit also accepts the
// digits of other scripts. A number too large for 64 bits fails in toLongLong and gives none as
// well.
std::optional<qint64> Numero(const QString& texto) {
    const QString t = texto.trimmed();
    bool ok = !t.isEmpty();
    for (QChar ch : t)
        ok = ok && ch.isDigit() && ch.unicode() < 0x80;
    if (!ok)
        return std::nullopt;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// An empty number becomes an invalid QVariant, the same value LimpaProdutoDaLinha uses to clear a
// column.
QVariant Opcional(std::optional<qint64> v) {
    return v ? QVariant(*v) : QVariant();
}

// The line's quantity and unit price, to recompute its total.
std::pair<Decimal, Decimal> QtdEValor(db::Connection& c, int loja, qint64 pk) {
    const auto r = c.exec(S("select qtd, valor_un from nota2 where pk = :wPk and loja = :wL"),
                          {{S("wPk"), pk}, {S("wL"), loja}});
    // A line that does not exist gives two zeros; the update that follows then matches no row
    // either.
    if (r.isEmpty())
        return {};
    return {r.decimal(0, 0).value_or(Decimal()), r.decimal(0, 1).value_or(Decimal())};
}

// The accepted states. PerfilPorRegra turns a state into a column name, so only a text found in
// this list may be used for the lookup.
const char* const kEstados[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

} // namespace

// Halves go to the even cent: 3 × 0.335 is 1.005 and gives 1.00, while 3 × 0.345 is 1.035 and
// gives 1.04.
Decimal ValorTotalLinha(const Decimal& qtd, const Decimal& valor_un) {
    return (qtd * valor_un).rounded(2, Rounding::HalfEven);
}

std::optional<qint64> PerfilPorRegra(db::Connection& c, std::optional<qint64> perfilProduto,
                                     const QVariant& codigoCliente) {
    // The rules are a single row. No row, or any `usar_regras` other than "S", leaves them off and
    // returns the product's own profile.
    const auto regras = c.exec(S("select * from regras_nfe limit 1"));
    if (regras.isEmpty() || regras.text(0, S("usar_regras")) != u"S")
        return perfilProduto;
    QString estado, ie;
    // With no client code, or a code that finds no client, the IE stays empty and the choice falls
    // to `possui_ip` below.
    if (codigoCliente.isValid() && !codigoCliente.isNull()) {
        const auto cli = c.exec(S("select nome_estado, ie from clientes where codigo = :pCod"),
                                {{S("pCod"), codigoCliente}});
        if (!cli.isEmpty()) {
            estado = cli.text(0, 0);
            ie = cli.text(0, 1);
        }
    }
    if (ie.trimmed().isEmpty())
        return regras.integer(0, S("possui_ip"));
    const QString uf = estado.toUpper();
    // The state is compared in capitals and its column is read in lower case, so "sp" and "SP"
    // both read `sp`. Tocantins is the exception, with its column under the full name. A null
    // column returns empty and does not fall back to the product's profile.
    for (const char* e : kEstados)
        if (uf == QLatin1String(e))
            return regras.integer(0, uf == u"TO" ? S("tocantins") : uf.toLower());
    return perfilProduto;
}

std::optional<TProdutoNFe> LeProdutoNFe(db::Connection& c, const QString& codigo) {
    // Text that is not a plain number ends here, before any query is run.
    const auto n = Numero(codigo);
    if (!n)
        return std::nullopt;
    const auto r =
        c.exec(S("select codigo, nome, un,codigo_perfil_fiscal, ncm, cest, custo, data_inicio_promocao, "
                 "data_fim_promocao, preco_vista, preco_prazo,preco_promocao from produtos where codigo = "
                 ":nCod"),
               {{S("nCod"), *n}});
    if (r.isEmpty())
        return std::nullopt;
    TProdutoNFe p;
    // The row was found by this column, so it cannot be null and is read without a default.
    p.codigo = *r.integer(0, S("codigo"));
    p.nome = r.text(0, S("nome"));
    p.un = r.text(0, S("un"));
    p.ncm = r.text(0, S("ncm"));
    p.cest = r.text(0, S("cest"));
    p.perfil = r.integer(0, S("codigo_perfil_fiscal"));
    p.preco_vista = r.decimal(0, S("preco_vista")).value_or(Decimal());
    p.preco_prazo = r.decimal(0, S("preco_prazo")).value_or(Decimal());
    return p;
}

std::optional<TServicoNFe> LeServicoNFe(db::Connection& c, const QString& codigo) {
    const auto n = Numero(codigo);
    if (!n)
        return std::nullopt;
    const auto r =
        c.exec(S("select codigo, nome, codigo_perfil_fiscal, ncm, valor, codigo_servico_municipio from "
                 "servicos where codigo = :nCod"),
               {{S("nCod"), *n}});
    if (r.isEmpty())
        return std::nullopt;
    TServicoNFe s;
    s.codigo = *r.integer(0, S("codigo"));
    s.nome = r.text(0, S("nome"));
    s.ncm = r.text(0, S("ncm"));
    s.codigo_servico_municipio = r.text(0, S("codigo_servico_municipio"));
    s.perfil = r.integer(0, S("codigo_perfil_fiscal"));
    s.valor = r.decimal(0, S("valor")).value_or(Decimal());
    return s;
}

void PoeProdutoNaLinha(db::Connection& c, int loja, qint64 pk, const TProdutoNFe& p,
                       std::optional<qint64> perfil, const QString& tipoPagto) {
    const Decimal preco = tipoPagto == u"Prazo" ? p.preco_prazo : p.preco_vista;
    const Decimal um = Decimal::fromInt(1);
    // Replaces whatever quantity and price the line had. Of the profile only the number is stored;
    // its codes and rates are copied by CarregaPerfilNaLinha.
    GravaLinha(c, loja, pk,
               {{S("codigo_produto"), p.codigo},
                {S("nome_produto"), p.nome},
                {S("codigo_cfop"), Opcional(perfil)},
                {S("un"), p.un},
                {S("ncm"), p.ncm},
                {S("cest"), p.cest},
                {S("valor_un"), V(preco)},
                {S("qtd"), V(um)},
                {S("valor_total"), V(ValorTotalLinha(um, preco))}});
}

// Unlike the product's version this writes neither unit nor CEST, so the line keeps the ones it
// had.
void PoeServicoNaLinha(db::Connection& c, int loja, qint64 pk, const TServicoNFe& s, bool comCodigoServico) {
    const Decimal um = Decimal::fromInt(1);
    db::Params p{{S("codigo_produto"), s.codigo},
                 {S("nome_produto"), s.nome},
                 {S("codigo_cfop"), Opcional(s.perfil)},
                 {S("ncm"), s.ncm},
                 {S("valor_un"), V(s.valor)},
                 {S("qtd"), V(um)},
                 {S("valor_total"), V(ValorTotalLinha(um, s.valor))}};
    if (comCodigoServico)
        p.append({S("codigo_servico"), s.codigo_servico_municipio});
    GravaLinha(c, loja, pk, p);
}

void LimpaProdutoDaLinha(db::Connection& c, int loja, qint64 pk) {
    // Quantity, price, total and tax columns are not touched and keep their last values.
    GravaLinha(
        c, loja, pk,
        {{S("codigo_produto"), QVariant()}, {S("nome_produto"), QVariant()}, {S("codigo_cfop"), QVariant()}});
}

bool CarregaPerfilNaLinha(db::Connection& c, int loja, qint64 pk, qint64 perfil, bool comPDif) {
    const auto p = c.exec(S("select * from configuracao_cfop where codigo = :nCod"), {{S("nCod"), perfil}});
    // For an unknown profile only the number is cleared; the codes and rates copied earlier remain
    // on the line.
    if (p.isEmpty()) {
        DefinePerfilDaLinha(c, loja, pk, std::nullopt);
        return false;
    }
    // Values travel as text, so one helper serves both codes and rates. A null in the profile
    // stays null on the line and does not become an empty text.
    const auto copia = [&](const char* col) {
        return p.isNull(0, S(col)) ? QVariant() : QVariant(p.text(0, S(col)));
    };
    db::Params s;
    // Each name is used both to read the profile and to write the line, so a column added here
    // must exist under the same name in both tables.
    for (const char* col : {"cfop", "ipi", "icms", "pis", "cofins", "reducao", "icms_subst", "porc_subst",
                            "cst_icms", "cst_pis", "cst_cofins", "cst_ipi", "p_credsn"})
        s.append({S(col), copia(col)});
    if (comPDif)
        s.append({S("pdif"), copia("pdif")});
    s.append({S("codigo_cfop"), perfil});
    // These values were computed with the former rates and would contradict the ones just copied,
    // so they return to zero in the same update.
    const Decimal zero(0, 2);
    for (const char* col : {"reducao_pis", "reducao_cofins", "reducao_ipi", "valor_icms", "valor_pis",
                            "valor_cofins", "valor_ipi", "base_icms", "base_pis", "base_cofins", "base_ipi"})
        s.append({S(col), V(zero)});
    GravaLinha(c, loja, pk, s);
    return true;
}

void DefinePerfilDaLinha(db::Connection& c, int loja, qint64 pk, std::optional<qint64> perfil) {
    GravaLinha(c, loja, pk, {{S("codigo_cfop"), Opcional(perfil)}});
}

void DefineQtdLinha(db::Connection& c, int loja, qint64 pk, const Decimal& qtd) {
    // The price comes from the stored line, not from the caller, so the total matches what `nota2`
    // holds. A null price counts as zero and makes the total zero.
    const auto [_, valorUn] = QtdEValor(c, loja, pk);
    GravaLinha(c, loja, pk, {{S("qtd"), V(qtd)}, {S("valor_total"), V(ValorTotalLinha(qtd, valorUn))}});
}

void DefineValorUnLinha(db::Connection& c, int loja, qint64 pk, const Decimal& valor_un) {
    // The mirror of DefineQtdLinha: the stored quantity is read to work out the total for the new
    // price.
    const auto [qtd, _] = QtdEValor(c, loja, pk);
    GravaLinha(c, loja, pk,
               {{S("valor_un"), V(valor_un)}, {S("valor_total"), V(ValorTotalLinha(qtd, valor_un))}});
}

void DefineCestLinha(db::Connection& c, int loja, qint64 pk, const QString& cest) {
    GravaLinha(c, loja, pk, {{S("cest"), cest}});
}

} // namespace nfe
