/*
 * Carries boleto settings between TConfiguracaoBoleto and the place that keeps them, a database
 * row or memory. OrigemTabelaBoleto and OrigemBoletoVenda give a table-backed origin,
 * TOrigemMemoria keeps a value in memory, and ConfirmaConfiguracao checks the account before it
 * calls the origin's Grava. Colunas turns the settings into columns and ConfiguracaoDaLinha turns
 * a row back, so a new setting needs a line in both. An empty modality means not chosen, and
 * saving it leaves the stored one as it was.
 */
#include "payables/ConfiguracaoBoleto.h"

#include "platform/core/Failure.h"

#include <QVariant>

namespace tulvar::payables {

const char* const kSelecioneContaBoleto = "Selecione a conta bancária do boleto!";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The settings as columns and values, the modality only when chosen.
db::Params Colunas(const TConfiguracaoBoleto& b) {
    db::Params p = {{S("codigo_conta"), b.codigoConta ? QVariant(*b.codigoConta) : QVariant()},
                    {S("mensagem_local_pagamento"), b.mensagemLocalPagamento},
                    {S("especie"), b.especie},
                    {S("moeda"), b.moeda},
                    {S("aceite"), b.aceite},
                    {S("carteira"), b.carteira},
                    {S("valor_juros_mora"), b.valorJurosMora.toString()},
                    {S("valor_porc_juros_multa"), b.valorPorcJurosMulta.toString()},
                    {S("valor_porc_desconto"), b.valorPorcDesconto.toString()},
                    {S("valor_porc_abatimento"), b.valorPorcAbatimento.toString()},
                    {S("dias_protesto"), b.diasProtesto},
                    {S("dias_multa"), b.diasMulta},
                    {S("dias_desconto"), b.diasDesconto},
                    {S("dias_abatimento"), b.diasAbatimento},
                    {S("tipo_dias_protesto"), b.tipoDiasProtesto},
                    {S("mensagem"), b.mensagem},
                    {S("instrucao1"), b.instrucao1},
                    {S("instrucao2"), b.instrucao2},
                    {S("instrucao3"), b.instrucao3},
                    {S("layout"), b.layout},
                    {S("desconto_em_reais"), b.descontoEmReais}};
    // Left out of the list, the column is not named in the UPDATE and keeps its stored value; in a
    // new row it takes the column's default.
    if (!b.modalidade.isEmpty())
        p.append({S("modalidade"), b.modalidade});
    return p;
}

// Appends or edits the row of `tabela` (quoted) that `onde` picks; `extras` go in a new row only.
void GravaLinha(db::Connection& c, const QString& tabela, const QString& onde, const db::Params& chave,
                const TConfiguracaoBoleto& b, const db::Params& extras) {
    const db::Params colunas = Colunas(b);
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    // FOR UPDATE holds a found row until the commit, so it cannot change or vanish before the
    // UPDATE. The order by lancamento is the same as in TOrigemTabela::Le, so the row edited is
    // the row read.
    const auto atual = c.exec(S("SELECT lancamento FROM ") + tabela + S(" WHERE ") + onde +
                                  S(" ORDER BY lancamento LIMIT 1 FOR UPDATE"),
                              chave);
    db::Params p;
    QStringList nomes, valores, sets;
    int i = 0;
    // Each column gets a numbered placeholder: codigo_conta comes first and gives codigo_conta =
    // :p0, the next one :p1. extras join only when no row was found, so an edit does not rewrite
    // them.
    for (const auto& [coluna, valor] : colunas + (atual.rows() ? db::Params() : extras)) {
        const QString n = S("p") + QString::number(i++);
        p.append({n, valor});
        nomes << db::identifier(coluna);
        valores << u':' + n;
        sets << db::identifier(coluna) + S(" = :") + n;
    }
    if (atual.rows()) {
        p.append({S("pL"), atual.integer(0, 0).value_or(0)});
        c.exec(S("UPDATE ") + tabela + S(" SET ") + sets.join(S(", ")) + S(" WHERE lancamento = :pL"), p);
    } else {
        c.exec(S("INSERT INTO ") + tabela + S(" (") + nomes.join(S(", ")) + S(") VALUES (") +
                   valores.join(S(", ")) + u')',
               p);
    }
    tr.commit();
}

// tabela_ and onde_ are pasted into the SQL as they are, so the table must arrive quoted or as a
// fixed name, and values belong in chave_.
class TOrigemTabela final : public TOrigemConfiguracaoBoleto {
public:
    TOrigemTabela(QString tabela, QString onde, db::Params chave, db::Params extras)
        : tabela_(std::move(tabela)), onde_(std::move(onde)), chave_(std::move(chave)),
          extras_(std::move(extras)) {}
    std::optional<TConfiguracaoBoleto> Le(db::Connection& c) override {
        const auto r = c.exec(
            S("SELECT * FROM ") + tabela_ + S(" WHERE ") + onde_ + S(" ORDER BY lancamento LIMIT 1"), chave_);
        if (r.rows() == 0)
            return std::nullopt;
        return ConfiguracaoDaLinha(r);
    }
    void Grava(db::Connection& c, const TConfiguracaoBoleto& b) override {
        GravaLinha(c, tabela_, onde_, chave_, b, extras_);
    }

private:
    QString tabela_, onde_;
    db::Params chave_, extras_;
};

} // namespace

// Accepts rows that lack some of the columns: a negative column() means absent, which gives an
// empty text, a default Decimal or 1 for the days. A null day count also becomes 1. Most texts are
// trimmed, but mensagem and mensagem_local_pagamento keep their spaces.
TConfiguracaoBoleto ConfiguracaoDaLinha(const db::Result& r, int linha) {
    auto tx = [&](const char* col) { return r.column(S(col)) < 0 ? QString() : r.text(linha, S(col)); };
    auto in = [&](const char* col, int def) {
        return r.column(S(col)) < 0 ? def : int(r.integerOr(linha, S(col), def));
    };
    auto dc = [&](const char* col) { return r.column(S(col)) < 0 ? Decimal() : r.decimalOr(linha, S(col)); };
    TConfiguracaoBoleto b;
    if (r.column(S("codigo_conta")) >= 0 && !r.isNull(linha, S("codigo_conta")))
        b.codigoConta = r.integer(linha, S("codigo_conta"));
    b.mensagemLocalPagamento = tx("mensagem_local_pagamento");
    b.especie = tx("especie").trimmed();
    b.moeda = tx("moeda").trimmed();
    b.aceite = tx("aceite").trimmed();
    b.carteira = tx("carteira").trimmed();
    b.modalidade = tx("modalidade").trimmed();
    b.valorJurosMora = dc("valor_juros_mora");
    b.valorPorcJurosMulta = dc("valor_porc_juros_multa");
    b.valorPorcDesconto = dc("valor_porc_desconto");
    b.valorPorcAbatimento = dc("valor_porc_abatimento");
    b.diasProtesto = in("dias_protesto", 1);
    b.diasMulta = in("dias_multa", 1);
    b.diasDesconto = in("dias_desconto", 1);
    b.diasAbatimento = in("dias_abatimento", 1);
    b.tipoDiasProtesto = tx("tipo_dias_protesto").trimmed();
    b.mensagem = tx("mensagem");
    b.instrucao1 = tx("instrucao1").trimmed();
    b.instrucao2 = tx("instrucao2").trimmed();
    b.instrucao3 = tx("instrucao3").trimmed();
    b.layout = tx("layout").trimmed();
    if (r.column(S("desconto_em_reais")) >= 0)
        b.descontoEmReais = r.flag(linha, S("desconto_em_reais")).value_or(false);
    return b;
}

// The account, the payment place message and the modality come back empty even if the station's
// row has them, so the result fails ConfirmaConfiguracao until an account is set. A station
// without a row gets the default settings.
TConfiguracaoBoleto ConfiguracaoDaEstacao(db::Connection& c, int estacao) {
    const auto r = c.exec(S("SELECT * FROM parametros_boleto WHERE estacao = :wE"), {{S("wE"), estacao}});
    if (r.rows() == 0)
        return {};
    TConfiguracaoBoleto b = ConfiguracaoDaLinha(r);
    b.codigoConta.reset();
    b.mensagemLocalPagamento.clear();
    b.modalidade.clear();
    return b;
}

QString MensagemLocalDaConta(db::Connection& c, qint64 codigoConta) {
    const auto r = c.exec(S("select mensagem_local_pagamento from contas where codigo = :wCOD"),
                          {{S("wCOD"), codigoConta}});
    return r.rows() ? r.text(0, 0) : QString();
}

// The condition true matches every row, so the one with the lowest lancamento is read and edited;
// an empty table gets its first row on Grava.
std::unique_ptr<TOrigemConfiguracaoBoleto> OrigemTabelaBoleto(const QString& tabela) {
    return std::make_unique<TOrigemTabela>(db::identifier(tabela), S("true"), db::Params(), db::Params());
}

// The sale number serves twice: as the condition that finds the row and, through extras, as a
// column of a new row, without which the next Le would not find it.
std::unique_ptr<TOrigemConfiguracaoBoleto> OrigemBoletoVenda(qint64 numeroVenda) {
    return std::make_unique<TOrigemTabela>(S("boletos"), S("numero_venda = :pNum"),
                                           db::Params{{S("pNum"), numeroVenda}},
                                           db::Params{{S("numero_venda"), numeroVenda}});
}

// Follows the same modality rule as the table: with 17 stored and an empty modality in b, 17 is
// kept. With nothing stored yet, b goes in unchanged.
void TOrigemMemoria::Grava(db::Connection&, const TConfiguracaoBoleto& b) {
    TConfiguracaoBoleto novo = b;
    if (novo.modalidade.isEmpty() && valor)
        novo.modalidade = valor->modalidade;
    valor = novo;
}

void ConfirmaConfiguracao(db::Connection& c, TOrigemConfiguracaoBoleto& origem,
                          const TConfiguracaoBoleto& b) {
    // The check comes before Grava, so a refused configuration leaves the origin untouched.
    if (!b.codigoConta)
        throw Failure(S(kSelecioneContaBoleto));
    origem.Grava(c, b);
}

} // namespace tulvar::payables
