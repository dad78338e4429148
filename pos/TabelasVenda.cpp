/*
 * Creates and upgrades the station's work tables of the sale, and guards them with a PostgreSQL
 * advisory lock. CriaTabelasVenda makes the tables the server lacks, runs the upgrade catalogue
 * over the whole set, and only then copies missing `vendas1` columns into the header copy. The
 * names come from TTabelasVenda, which joins PrefixoTabela to the station number, so creation,
 * upgrade and later queries must all go through it to reach the same table. CriaTabelasVenda
 * neither takes nor checks the lock of TTravaEstacao; holding it is up to the caller.
 */
#include "pos/TabelasVenda.h"

#include "platform/db/SessionMemo.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_sql.h"
#include "startup/ColunasAtualizacao.h"
#include "startup/TiposAtualizacao.h"

#include <QSet>

namespace tulvar::pos {

namespace {

// The column lists of the tables created by the sale screen itself (the header is a copy of
// `vendas1`). The upgrade's catalogue then adds what later versions gave them.
const char* ColunasCriacao(TabelaVenda t) {
    switch (t) {
    case TabelaVenda::Vendas1:
        // CriaTabelasVenda branches on Vendas1 before it asks for a list. Without that branch the
        // null would become an empty list, and PostgreSQL would accept a table with no columns.
        return nullptr;
    case TabelaVenda::Vendas2:
        // A column added to one of these lists reaches only tables created afterwards, since
        // CriaTabelasVenda skips a table that exists. Older stations get new columns through the
        // catalogue alone. `valor_datasus`, which CalculaTotaisVenda sums, is not listed here and
        // so depends on that step.
        return "pk serial primary key, codigo_produto bigint, nome_produto varchar(45), un varchar(3), "
               "valor_un numeric(14,2), ml numeric(14,2), qtd numeric(10,2), valor_total numeric(14,2), "
               "custo_un numeric(14,2), aliquota varchar(2), numero_condicional integer, "
               "grade varchar(1) default 'N', lote varchar(1) default 'N', desconto numeric(14,2), "
               "ncm varchar(10), cst_icms varchar(3), cst_pis varchar(3), cst_cofins varchar(3), "
               "cst_ipi varchar(3), codigo_cfop integer, icms numeric(6,2), pis numeric(6,2), "
               "cofins numeric(6,2), valor_icms numeric(14,2), valor_pis numeric(14,2), "
               "valor_cofins numeric(14,2), valor_ipi numeric(14,2), base_icms numeric(14,2), "
               "base_pis numeric(14,2), base_cofins numeric(14,2), base_ipi numeric(14,2), "
               "base_issqn numeric(14,2), valor_issqn numeric(14,2), issqn numeric(6,2), "
               "cst_issqn varchar(3), numero_pedido varchar(15), numero_item_pedido integer, "
               "tipo char(1) default 'P', comissao_tabela_preco numeric(14,2), "
               "nome_tabela_preco varchar(60), historico varchar(250), pk_orcamentos2 integer, "
               "rateio_desconto boolean default true, puxou_orcamento boolean default false, "
               "cfop numeric(8,0)";
    case TabelaVenda::Vendas3:
        return "pk serial primary key, vencimento date, valor numeric(14,2), numero_parcela integer";
    case TabelaVenda::Vendas4:
        return "pk serial primary key, vencimento date, valor numeric(14,2)";
    case TabelaVenda::Vendas5:
        return "pk serial primary key, vencimento date, valor numeric(14,2), comp integer, "
               "numero_banco integer, agencia integer, nome_banco varchar(20), c1 integer, "
               "numero_conta integer, c2 integer, NUMERO_CHEQUE integer, serie varchar(5), c3 integer, "
               "titular varchar(60), nome_cliente varchar(60), cpf_cnpj_titular varchar(25), "
               "telefone_titular varchar(15), cpf_cnpj_cliente varchar(25), telefone_cliente varchar(15), "
               "celular_cliente varchar(15), celular_titular varchar(15), obs varchar(200), "
               "DADOS char(1) default 'N'";
    case TabelaVenda::Vendas6:
        return "pk serial primary key, codigo_servico integer, servico varchar(60), valor numeric(14,2), "
               "custo numeric(14,2), qtd numeric(14,2), valor_total numeric(14,2), aliquota varchar(2)";
    case TabelaVenda::Grade:
        // The quantity is created as a whole number, unlike the four decimals of the lot table: a
        // numeric 1.5 assigned to an integer column is rounded to 2 by PostgreSQL.
        return "pk serial primary key, codigo_produto bigint, codigo_tamanho integer, codigo_cor integer, "
               "qtd integer";
    case TabelaVenda::Lote:
        return "pk serial primary key, codigo_produto bigint, lote varchar(20), lote_pk integer, "
               "qtd numeric(10,4)";
    case TabelaVenda::Boleto:
        // The foreign key makes this creation depend on an existing CONTAS with a unique CODIGO. A
        // row may leave CODIGO_CONTA null, but cannot name an account that is not there.
        return "LANCAMENTO serial not null primary key, DIAS_PROTESTO integer, DIAS_MULTA integer, "
               "DIAS_DESCONTO integer, DIAS_ABATIMENTO integer, VALOR_PORC_JUROS_MULTA numeric(14,2) default "
               "0, "
               "VALOR_PORC_DESCONTO numeric(14,2) default 0, VALOR_PORC_ABATIMENTO numeric(14,2) default 0, "
               "VALOR_JUROS_MORA numeric(14,2) default 0, ESPECIE varchar(3) default 'DM', "
               "MOEDA varchar(3) default 'R$', ACEITE varchar(3) default 'SIM', CARTEIRA varchar(3), "
               "INSTRUCAO1 varchar(100), INSTRUCAO2 varchar(100), INSTRUCAO3 varchar(100), "
               "MENSAGEM varchar(250), TIPO_DIAS_PROTESTO char(1) default 'U', "
               "CODIGO_CONTA integer references CONTAS(CODIGO), MENSAGEM_LOCAL_PAGAMENTO varchar(250), "
               "NOSSO_NUMERO bigint default 0, LAYOUT varchar(15), CEDENTE_NOME varchar(70), "
               "CEDENTE_NUMERO_AGENCIA varchar(10), CEDENTE_NUMERO_CONTA varchar(20), "
               "CEDENTE_DIGITO_CONTA char(1), CEDENTE_CODIGO_CONVENIO varchar(20), "
               "CEDENTE_DIGITO_AGENCIA char(1), CEDENTE_PESSOA char(1) default 'F', "
               "CEDENTE_NOME_CIDADE varchar(30), CEDENTE_NOME_ESTADO varchar(2), CEDENTE_CPF_CNPJ "
               "varchar(20), "
               "CEDENTE_BAIRRO varchar(30), CEDENTE_CEP varchar(10), CEDENTE_COMPLEMENTO varchar(30), "
               "CEDENTE_LOGRADOURO varchar(60), CEDENTE_TELEFONE varchar(15), SACADO_NOME varchar(45), "
               "SACADO_ENDERECO varchar(45), SACADO_NUMERO varchar(10), SACADO_BAIRRO varchar(25), "
               "SACADO_NOME_CIDADE varchar(25), SACADO_NOME_ESTADO varchar(2), SACADO_CEP varchar(9), "
               "SACADO_COMPLEMENTO varchar(30), SACADO_EMAIL varchar(50), SACADO_TELEFONE varchar(15), "
               "MODALIDADE varchar(5), SACADO_PESSOA char(1) default 'F', "
               "DESCONTO_EM_REAIS boolean default false, SACADO_CNPJCPF varchar(18)";
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a new table lacks its case.
    return nullptr;
}

// The header copy gets the columns `vendas1` has and it lacks, with the same types.
// Whether a column was added.
bool CompletaCabecalho(db::Connection& c, const QString& nome, const QString& sql) {
    // format_type with the type modifier gives the full type, such as numeric(14,2), ready to be
    // pasted into the ALTER. System columns have attnum below 1, and dropped columns keep a row in
    // pg_attribute, so both are filtered out. relname is compared exactly, which is why the
    // lower-case catalogue name is passed and not the quoted one.
    const QString consulta = QStringLiteral(
        "select a.attname, format_type(a.atttypid, a.atttypmod) as tipo from pg_attribute a "
        "join pg_class t on t.oid = a.attrelid join pg_namespace n on n.oid = t.relnamespace "
        "where n.nspname = 'public' and t.relname = :pTab and a.attnum > 0 and not a.attisdropped "
        "order by a.attnum");
    const auto existentes = c.exec(consulta, {{QStringLiteral("pTab"), nome}});
    QSet<QString> tem;
    for (int i = 0; i < existentes.rows(); ++i)
        tem.insert(existentes.text(i, 0));
    const auto base = c.exec(consulta, {{QStringLiteral("pTab"), QStringLiteral("vendas1")}});
    QString alteracoes;
    // If `vendas1` has a, b and c and the copy has a and c, one ALTER for b results. Only name and
    // type are carried over: defaults, NOT NULL and keys of `vendas1` are not.
    for (int i = 0; i < base.rows(); ++i)
        if (!tem.contains(base.text(i, 0)))
            alteracoes += QStringLiteral("ALTER TABLE ") + sql + QStringLiteral(" ADD COLUMN ") +
                          db::identifier(base.text(i, 0)) + u' ' + base.text(i, 1) + u';';
    // Returning here avoids sending an empty statement and keeps the caller from dropping the
    // session memo for nothing.
    if (alteracoes.isEmpty())
        return false;
    ExecuteSQL(alteracoes, c);
    return true;
}

} // namespace

// One spelling feeds three names: for station 3, "TmpVendas2" gives "tmpvendas2_3" in the server's
// catalogue and "TMPVENDAS2_<station>" in the upgrade's. Changing a prefix makes existing stations
// start on a new empty table, leaving a pending sale behind in the old one.
QString PrefixoTabela(TabelaVenda t) {
    switch (t) {
    case TabelaVenda::Vendas1:
        return QStringLiteral("TmpVendas1");
    case TabelaVenda::Vendas2:
        return QStringLiteral("TmpVendas2");
    case TabelaVenda::Vendas3:
        return QStringLiteral("TmpVendas3");
    case TabelaVenda::Vendas4:
        return QStringLiteral("TmpVendas4");
    case TabelaVenda::Vendas5:
        return QStringLiteral("TmpVendas5");
    case TabelaVenda::Vendas6:
        return QStringLiteral("TmpVendas6");
    case TabelaVenda::Grade:
        return QStringLiteral("TmpGrade");
    case TabelaVenda::Lote:
        return QStringLiteral("TmpLote");
    case TabelaVenda::Boleto:
        return QStringLiteral("TmpBoleto");
    }
    return {};
}

// The text goes through an integer and back, so the suffix has no spaces or leading zeros.
// TTravaEstacao uses the same NumeroEstacao, which keeps the lock key and the table suffix on the
// same station.
TTabelasVenda::TTabelasVenda(const QString& estacao) : estacao_(QString::number(NumeroEstacao(estacao))) {}

QString TTabelasVenda::nome(TabelaVenda t) const {
    return PrefixoTabela(t).toLower() + u'_' + estacao_;
}

QString TTabelasVenda::sql(TabelaVenda t) const {
    // This must denote the same table as nome(): CriaTabelasVenda looks for existence under one
    // and creates under the other.
    return db::stationTable(PrefixoTabela(t), estacao_);
}

int CriaTabelasVenda(db::Connection& c, const TTabelasVenda& tabelas) {
    int criadas = 0;
    for (TabelaVenda t : kTabelasVenda) {
        // An existing table is left with its rows, which may be a sale still to be resumed.
        if (TabelaExisteZeosPG(tabelas.nome(t), c))
            continue;
        // The condition is never true, so the statement copies the column names and types of
        // `vendas1` without a row. Defaults and keys do not come along with CREATE TABLE AS.
        if (t == TabelaVenda::Vendas1)
            ExecuteSQL(QStringLiteral("CREATE TABLE ") + tabelas.sql(t) +
                           QStringLiteral(" AS (SELECT * FROM vendas1 WHERE 1 = -1)"),
                       c);
        else
            ExecuteSQL(QStringLiteral("CREATE TABLE ") + tabelas.sql(t) + QStringLiteral(" (") +
                           QLatin1String(ColunasCriacao(t)) + u')',
                       c);
        ++criadas;
    }
    // Starts from the created tables, so that a creation alone is enough to drop the memo below.
    int mudancas = criadas;
    for (TabelaVenda t : kTabelasVenda) {
        // "<station>" stays literal in the key; the number is passed beside it. Tables created a
        // moment ago go through this too, as the lists above are only their starting point.
        const QString catalogo = PrefixoTabela(t).toUpper() + QStringLiteral("_<station>");
        mudancas += startup::CompletaColunasTabela(c, catalogo, tabelas.estacao());
        mudancas += startup::AjustaTiposTabela(c, catalogo, tabelas.estacao());
    }
    // Comes after the catalogue step because it reads the columns present at that moment: one the
    // catalogue has just added is not added twice.
    if (CompletaCabecalho(c, tabelas.nome(TabelaVenda::Vendas1), tabelas.sql(TabelaVenda::Vendas1)))
        ++mudancas;
    // What the session kept of the work tables' columns is read again once they changed.
    if (mudancas > 0)
        db::forgetSessionMemo(c);
    // Additions are not reported: with 2 tables created and 3 further changes, `mudancas` is 5 and
    // the result 2.
    return criadas;
}

// Construction takes no lock; Adquire does. The connection is kept by reference and used again in
// the destructor, so it must outlive this object.
TTravaEstacao::TTravaEstacao(db::Connection& c, const QString& estacao)
    : c_(c), estacao_(NumeroEstacao(estacao)) {}

TTravaEstacao::~TTravaEstacao() {
    Libera();
}

void TTravaEstacao::Adquire() {
    if (geracao_ != 0) {
        // A statement first: a session found gone is opened anew by it, and the new one holds
        // nothing.
        c_.exec(QStringLiteral("SELECT 1"));
        // The same session still holds the lock. Taking it again would stack, since PostgreSQL
        // counts session locks, and the single unlock in Libera would not free it.
        if (geracao_ == c_.generation())
            return;
    }
    // Cleared before the attempt, so that a refusal or a failed statement leaves Adquirida()
    // false.
    geracao_ = 0;
    // The try variant answers at once instead of waiting for the other session. The text and
    // station form a two-part key that Libera must repeat exactly.
    const auto r = c_.exec(QStringLiteral("select pg_try_advisory_lock(hashtext('TmpVendas'), :pEst)"),
                           {{QStringLiteral("pEst"), estacao_}});
    if (!r.flag(0, 0).value_or(false))
        throw Failure(QStringLiteral("A tela de vendas da estação %1 já está aberta em outro computador.")
                          .arg(estacao_));
    // Read after the statement, which may itself have opened a new session.
    geracao_ = c_.generation();
}

void TTravaEstacao::Libera() noexcept {
    if (geracao_ == 0)
        return;
    const bool mesmaSessao = geracao_ == c_.generation();
    // Cleared before the unlock is tried, so a second call, such as the destructor's after an
    // explicit release, does nothing.
    geracao_ = 0;
    // A new session does not own the old lock, and unlocking there would only draw a warning from
    // the server.
    if (!mesmaSessao || !c_.isOpen())
        return;
    // The function is noexcept and runs from the destructor, so an exception leaving it would end
    // the program.
    try {
        c_.exec(QStringLiteral("select pg_advisory_unlock(hashtext('TmpVendas'), :pEst)"),
                {{QStringLiteral("pEst"), estacao_}});
    } catch (const std::exception&) {
        // A session that is gone has let go of its locks.
    }
}

} // namespace tulvar::pos
