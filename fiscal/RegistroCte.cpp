/*
 * Holds one row of `cte` in memory and moves it between the database and the editor. Abre fills a
 * map of column names to values and takes the number from it; edits change only the map until
 * Grava writes the listed columns back under that number. The number is the gate: while it is
 * empty, Reabre, Grava and GravaStatus do nothing. The detail lists and lookups bypass the map and
 * go straight to the connection, and ValidarCampos judges the map plus two counts given by its
 * caller.
 */
#include "fiscal/RegistroCte.h"

#include "nfe/RegistroNFe.h"

using tulvar::Decimal;
using tulvar::db::Connection;
using tulvar::db::Result;

namespace cte {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Compared with the column type in Abre, to pick out the columns kept as real booleans.
constexpr unsigned int kOidBool = 16;

// A table name cannot be a bound parameter, so it is pasted into the SQL text, and it comes only
// from this fixed set. Componentes leaves the switch for the last return, which also gives the
// function a result on every path.
const char* Tabela(TDetalheCte d) {
    switch (d) {
    case TDetalheCte::Referenciadas:
        return "cte_notas_referenciadas";
    case TDetalheCte::Unidades:
        return "cte_unidades";
    case TDetalheCte::Componentes:
        break;
    }
    return "cte_componentes";
}

// Texto trims, so a column holding only spaces counts as empty, as do a null one and one the row
// lacks.
bool Vazio(const TRegistroCte& r, const char* coluna) {
    return r.Texto(S(coluna)).isEmpty();
}

} // namespace

// Query and parameters are replaced together: a call without parameters drops those of the
// previous query.
void TRegistroCte::DefineConsulta(const QString& sql, const tulvar::db::Params& params) {
    sql_ = sql;
    params_ = params;
}

// Row and number are cleared before the query runs, so a query that throws or finds nothing leaves
// no trace of the previous CT-e. Edits not yet written by Grava are lost here.
void TRegistroCte::Abre() {
    linha_.clear();
    numero_.reset();
    const Result r = c_.exec(sql_, params_);
    if (r.isEmpty())
        return;
    for (int k = 0; k < r.columns(); ++k) {
        // The keys must be lower case, because the lookups by name in this file use lower-case
        // literals and QMap tells the cases apart.
        const QString coluna = r.columnName(k).toLower();
        // A boolean is stored as bool so that toBool() on `declaracao` works directly. A null one
        // takes the other branch, since flag() is dereferenced here.
        if (r.columnType(k) == kOidBool && !r.isNull(0, k))
            linha_.insert(coluna, *r.flag(0, k));
        else
            linha_.insert(coluna, nfe::ValorCelula(r, 0, k));
    }
    // The query has to select `numero`: without that column toLongLong() gives 0, and the number
    // would be 0 instead of empty.
    numero_ = linha_.value(S("numero")).toLongLong();
}

// This replaces whatever query was set before, so a later Abre also reads by number. The number is
// copied into the parameters before Abre resets it; if the row is gone by then, the number stays
// empty.
void TRegistroCte::Reabre() {
    if (!numero_)
        return;
    DefineConsulta(S(kConsultaCte), {{S("pNum"), *numero_}});
    Abre();
}

QString TRegistroCte::Texto(const QString& coluna) const {
    const QVariant v = linha_.value(coluna);
    if (!v.isValid())
        return {};
    // Decimal is a custom type to QVariant, whose own toString() would need a registered
    // converter, so its text is taken from the value itself.
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString().trimmed();
    return v.toString().trimmed();
}

// Reading the row back after the insert brings in the columns that the database filled by itself,
// and leaves the object on the new CT-e.
qint64 TRegistroCte::Novo(const QDate& emissao) {
    const Result r = c_.exec(S("insert into cte (emissao) values (:pEmissao) returning numero"),
                             {{S("pEmissao"), emissao}});
    const qint64 n = *r.integer(0, 0);
    DefineConsulta(S(kConsultaCte), {{S("pNum"), n}});
    Abre();
    return n;
}

// Every listed column is written, changed or not, so the map should come from a full read of the
// row; a column it lacks goes out as an invalid QVariant.
void TRegistroCte::Grava() {
    if (!numero_)
        return;
    QStringList sets;
    tulvar::db::Params p{{S("pNum"), *numero_}};
    int n = 0;
    // Names come from the fixed list and values are bound under numbered markers: the first two
    // columns give "emissao = :p0, tipo_servico = :p1".
    for (const QString& coluna : ColunasEditorCte()) {
        const QString marca = S("p%1").arg(n++);
        sets << coluna + S(" = :") + marca;
        p.append({marca, linha_.value(coluna)});
    }
    c_.exec(S("update cte set ") + sets.join(S(", ")) + S(" where numero = :pNum"), p);
}

// Writes the status alone, leaving other pending edits in the map unsaved. The map is changed
// after the update, so an update that throws leaves the old status in it.
void TRegistroCte::GravaStatus(const QString& status) {
    if (!numero_)
        return;
    c_.exec(S("update cte set status = :pStatus where numero = :pNum"),
            {{S("pStatus"), status}, {S("pNum"), *numero_}});
    linha_.insert(S("status"), status);
}

// `numero` is left out because it is the key, and `status` because GravaStatus writes it. A column
// set with Define but not listed here is not saved by Grava. The names must be in lower case, as
// Abre stores them.
const QStringList& ColunasEditorCte() {
    static const QStringList k{S("emissao"),
                               S("tipo_servico"),
                               S("codigo_cidade_ini"),
                               S("nome_cidade_ini"),
                               S("estado_ini"),
                               S("codigo_cidade_fim"),
                               S("nome_cidade_fim"),
                               S("estado_fim"),
                               S("tomador_servico"),
                               S("codigo_remetente"),
                               S("nome_remetente"),
                               S("codigo_destinatario"),
                               S("nome_destinatario"),
                               S("codigo_expedidor"),
                               S("nome_expedidor"),
                               S("codigo_recebedor"),
                               S("nome_recebedor"),
                               S("codigo_outros"),
                               S("nome_outros"),
                               S("codigo_seguradora"),
                               S("nome_seguradora"),
                               S("total_servico"),
                               S("valor_receber"),
                               S("cst_icms"),
                               S("bc_icms"),
                               S("valor_bc_icms"),
                               S("aliquota_icms"),
                               S("valor_icms"),
                               S("reducao_bc_icms"),
                               S("valor_credito_icms"),
                               S("bc_icms_st"),
                               S("valor_bc_icms_st"),
                               S("aliquota_icms_st"),
                               S("valor_icms_st"),
                               S("declaracao"),
                               S("responsavel_seguro"),
                               S("numero_averbacao_seguro"),
                               S("produto_predominante"),
                               S("outras_caracteristicas"),
                               S("rntrc"),
                               S("data_previsao"),
                               S("cfop"),
                               S("natureza_operacao"),
                               S("tipo_cte"),
                               S("forma_pagamento"),
                               S("obs"),
                               S("obscont"),
                               S("obsfisco")};
    return k;
}

Result LeDetalheCte(Connection& c, TDetalheCte d, qint64 numero) {
    return c.exec(S("select * from ") + QLatin1String(Tabela(d)) + S(" where numero = :pNum order by codigo"),
                  {{S("pNum"), numero}});
}

void IncluiReferenciadaCte(Connection& c, qint64 numero, const QString& chave) {
    c.exec(S("insert into cte_notas_referenciadas (numero, nfe_referenciada) values (:pNum, :pChave)"),
           {{S("pNum"), numero}, {S("pChave"), chave}});
}

// The texts are trimmed here, while the key and the component name of the other two lists are
// bound as given.
void IncluiUnidadeCte(Connection& c, qint64 numero, const QString& un, const QString& tipoMedida,
                      const Decimal& qtd) {
    c.exec(S("insert into cte_unidades (numero, un, tipo_medida, qtd) values (:pNum, :pUn, :pTipo, :pQtd)"),
           {{S("pNum"), numero},
            {S("pUn"), un.trimmed()},
            {S("pTipo"), tipoMedida.trimmed()},
            {S("pQtd"), QVariant::fromValue(qtd)}});
}

void IncluiComponenteCte(Connection& c, qint64 numero, const QString& componente, const Decimal& valor) {
    c.exec(S("insert into cte_componentes (numero, componente, valor) values (:pNum, :pComp, :pValor)"),
           {{S("pNum"), numero}, {S("pComp"), componente}, {S("pValor"), QVariant::fromValue(valor)}});
}

// `codigo` is the one read by LeDetalheCte from the same list; with another `d` the same number
// would address a row of another table.
void ExcluiDetalheCte(Connection& c, TDetalheCte d, qint64 codigo) {
    c.exec(S("delete from ") + QLatin1String(Tabela(d)) + S(" where codigo = :pCod"), {{S("pCod"), codigo}});
}

// Text that is not a whole number ends here without a query: " 12 " looks up 12, while "12a" and a
// blank give nothing.
std::optional<QString> NomeClienteCte(Connection& c, const QString& codigo) {
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const Result r = c.exec(S("select codigo, nome from clientes where codigo = :pCod"), {{S("pCod"), n}});
    if (r.isEmpty())
        return std::nullopt;
    return r.text(0, S("nome"));
}

// The CFOP is looked up as a number, so "5353" is searched and "5.353" gives nothing.
std::optional<QString> NaturezaCfopCte(Connection& c, const QString& cfop) {
    bool ok = false;
    const qint64 n = cfop.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const Result r = c.exec(S("select * from cfop where cfop = :pcfop"), {{S("pcfop"), n}});
    if (r.isEmpty())
        return std::nullopt;
    return r.text(0, S("descricao")).left(60);
}

// `cidades` has a row per city, so distinct reduces it to one row per pair of code and
// abbreviation.
Result EstadosCte(Connection& c) {
    return c.exec(S("select distinct codigo_estado, sigla_estado from cidades order by sigla_estado"));
}

Result CidadesCte(Connection& c, const QString& uf) {
    return c.exec(
        S("select codigo_cidade, nome_cidade from cidades where sigla_estado= :nUF order by nome_cidade"),
        {{S("nUF"), uf.trimmed()}});
}

// It reads the map, so edits not yet saved count too. The order decides which message the clerk
// sees when several fields are missing.
std::optional<TFalhaCte> ValidarCampos(const TRegistroCte& r, int unidades, int chaves) {
    if (Vazio(r, "rntrc"))
        return TFalhaCte{S("Favor Informar o Campo RNTRC"), TCampoCte::Rntrc};
    if (Vazio(r, "produto_predominante"))
        return TFalhaCte{S("Favor Informar o Campo Produto Predominante"), TCampoCte::ProdutoPredominante};
    if (Vazio(r, "data_previsao"))
        return TFalhaCte{S("Favor Informar o Campo Previsão de Entrega"), TCampoCte::DataPrevisao};
    if (unidades == 0)
        return TFalhaCte{S("Favor Informar As Informações da Carga"), TCampoCte::UnidadeCarga};
    // A null `declaracao` reads as false, so a key is then required.
    if (!r.Valor(S("declaracao")).toBool() && chaves == 0)
        return TFalhaCte{S("Favor Informar ao Menos Uma Chave de NFe"), TCampoCte::ChaveNFe};
    if (Vazio(r, "codigo_remetente"))
        return TFalhaCte{S("Favor Informar o Remetente"), TCampoCte::Remetente};
    if (Vazio(r, "codigo_destinatario"))
        return TFalhaCte{S("Favor Informar o Destinatário"), TCampoCte::Destinatario};
    // Situation 20 (position 2 of the list) carries its reduction of the base in the document.
    const QVariant reducao = r.Valor(S("reducao_bc_icms"));
    // A null reduction and a zero one are both refused.
    if (r.Texto(S("cst_icms")) == u"2" && (!reducao.isValid() || reducao.value<Decimal>().isZero()))
        return TFalhaCte{S("Favor Informar a Redução da Base de Cálculo"), TCampoCte::ReducaoBc};
    // A null `tomador_servico` converts to 0 and so does not ask for the other party.
    if (r.Valor(S("tomador_servico")).toInt() == 4 && Vazio(r, "codigo_outros"))
        return TFalhaCte{S("Favor Informar o Tomador do Serviço (Outros)"), TCampoCte::Outros};
    return std::nullopt;
}

} // namespace cte
