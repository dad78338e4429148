/*
 * Runs the database schema upgrade as a numbered sequence of replaceable steps. A process-wide
 * table, guarded by a mutex, holds one function per step; Executa fetches each in turn and passes
 * it the AtualizacaoBD object, through which steps share the connection, the current table and
 * statement, and the progress state. Step 1 is implemented here: it compares the table catalogue
 * with what the database holds and creates what is absent. The seeding function must be installed
 * before Executa runs, otherwise that step is passed over.
 */
#include "startup/AtualizacaoBD.h"

#include "shell/funcoes_sql.h"
#include "startup/ColunasAtualizacao.h"
#include "startup/DadosAtualizacao.h"
#include "startup/IndicesAtualizacao.h"
#include "startup/ObsoletosAtualizacao.h"
#include "startup/TabelasAtualizacao.h"
#include "startup/TiposAtualizacao.h"
#include "startup/TotaisBancoAtualizacao.h"

#include <QSet>

#include <array>
#include <mutex>

namespace tulvar::startup {

namespace {

struct Passos {
    // The steps of the start-up library, installed here so that every program and test that
    // links it runs them; step 4 (the seeding) lives in its own library and is installed by the
    // program entry with InstalaSemeadura.
    Passos() {
        // Index is the step number minus one, so funcoes[3] stays empty here until SetSeedingStep
        // fills it.
        funcoes[0] = [](AtualizacaoBD& a) { a.CriandoTabelas(); };
        funcoes[1] = [](AtualizacaoBD& a) { CriandoColunas(a); };
        funcoes[2] = [](AtualizacaoBD& a) { AlterarTipoColunas(a); };
        funcoes[4] = [](AtualizacaoBD& a) { ApagaColunasObsoletas(a); };
        funcoes[5] = [](AtualizacaoBD& a) {
            // Only CriaConstraint receives the run object; the calls after it get just the
            // connection, so a failure in them leaves NomeTabela and SQL describing earlier work.
            CriaConstraint(a);
            GaranteIndicesProdutos(a.conexao());
            GaranteIndicesClientes(a.conexao());
            GaranteIndicesCaixa(a.conexao());
            GaranteIndicesVendas(a.conexao());
            GaranteIndicesEstoque(a.conexao());
            GaranteIndicesPagar(a.conexao());
            GaranteTotaisLancamentosBanco(a.conexao());
            GaranteIndicesFiscal(a.conexao());
            GaranteEstatisticasPesquisa(a.conexao());
            GaranteEspacoAtualizacoesVenda(a.conexao());
        };
        funcoes[6] = [](AtualizacaoBD& a) { AtualizarDadosNasTabelas(a); };
        funcoes[7] = [](AtualizacaoBD& a) { AdicionaValorDefault(a); };
    }
    std::mutex mutex;
    std::array<FuncaoPasso, kPassosAtualizacao> funcoes;
};

// A function-local static is built on first use, so a step can be installed even during another
// unit's static initialisation.
Passos& passos() {
    static Passos p;
    return p;
}

// The bar's advance before the probe of table No. `numero`: one for each of No. 40 to 130, two
// before No. 63 and none before No. 128, so the step ends at 91.
int avancoAntes(int numero) {
    if (numero < 40 || numero > 130 || numero == 128)
        return 0;
    // 40 to 130 is 91 numbers; skipping 128 takes one away and the 2 at 63 gives it back, hence
    // 91.
    return numero == 63 ? 2 : 1;
}

} // namespace

// Swaps under the lock and returns the old function, so a caller can put it back later. The step
// must be 1 to 8, as its value indexes the array unchecked.
FuncaoPasso DefinePassoAtualizacao(PassoAtualizacao passo, FuncaoPasso funcao) {
    auto& p = passos();
    std::lock_guard lock(p.mutex);
    FuncaoPasso antes = std::move(p.funcoes[int(passo) - 1]);
    p.funcoes[int(passo) - 1] = std::move(funcao);
    return antes;
}

FuncaoPasso PassoInstalado(PassoAtualizacao passo) {
    auto& p = passos();
    std::lock_guard lock(p.mutex);
    return p.funcoes[int(passo) - 1];
}

void SetSeedingStep(FuncaoPasso funcao) {
    DefinePassoAtualizacao(PassoAtualizacao::InserindoDadosNasTabelas, std::move(funcao));
}

bool ColunaSemValorPadrao(db::Connection& conexao, const QString& tabela, const QString& coluna) {
    // The inner join on pg_attrdef yields a row only where a default exists, so a missing table or
    // column also answers true. No schema is filtered: a default in a same-named table of another
    // schema answers false.
    const auto r = conexao.exec(
        QStringLiteral(
            "SELECT a.attname, (CASE (a.atttypmod < 0) WHEN TRUE THEN a.attlen ELSE a.atttypmod - 4 END) "
            "AS tamanho, pg_get_expr(d.adbin, d.adrelid) AS padrao FROM pg_class c "
            "INNER JOIN pg_attribute a ON (c.oid = a.attrelid) "
            "INNER JOIN pg_attrdef d ON (c.oid = d.adrelid AND d.adnum = a.attnum) "
            "WHERE c.relname = lower(:pTab) and a.attname = lower(:pCol)"),
        {{QStringLiteral("pTab"), tabela}, {QStringLiteral("pCol"), coluna}});
    return r.rows() == 0;
}

// The connection and the progress object are only referenced, so both must outlive this object.
AtualizacaoBD::AtualizacaoBD(db::Connection& conexao, QString estacao, ProgressoAtualizacao* progresso)
    : conexao_(conexao), estacao_(std::move(estacao)), progresso_(progresso) {}

bool AtualizacaoBD::campoExiste2(const QString& tabela, const QString& CampoTabela) {
    // The condition is never true, so no rows are read and only the result's column list is
    // examined.
    const auto r = conexao_.exec(QStringLiteral("select * from ") + db::identifier(tabela) +
                                 QStringLiteral(" WHERE 1=-1"));
    return r.column(CampoTabela.trimmed()) >= 0;
}

AtualizacaoBD::NomeTabelaCatalogo AtualizacaoBD::nomeDaTabela(const char* tabelaCatalogo) const {
    static const QString sufixo = QStringLiteral("_<station>");
    const QString nome = QString::fromLatin1(tabelaCatalogo);
    if (!nome.endsWith(sufixo))
        return {nome, nome};
    // With station 3, "vendas1_<station>" gives the prefix "vendas1" and the probe name
    // "vendas1_3"; stationTable builds the form for statements.
    const QString prefixo = nome.chopped(sufixo.size());
    return {prefixo + u'_' + estacao_, db::stationTable(prefixo, estacao_)};
}

bool AtualizacaoBD::verificadefault(const QString& tabela, const QString& coluna) {
    return ColunaSemValorPadrao(conexao_, tabela, coluna);
}

void AtualizacaoBD::legenda(const QString& texto) {
    legenda_ = texto;
    if (progresso_)
        progresso_->mostraLegenda(texto);
}

void AtualizacaoBD::faixa(int minimo, int maximo) {
    minimo_ = minimo;
    maximo_ = maximo;
    // The position survives a change of range and is only clamped: at 80, a new range of 0 to 50
    // moves it to 50.
    posicao_ = qBound(minimo_, posicao_, maximo_);
    mostraBarra();
}

void AtualizacaoBD::posicao(int valor) {
    posicao_ = qBound(minimo_, valor, maximo_);
    mostraBarra();
}

// Stores the values without painting or clamping, since the step has already shown them; the next
// avanca continues from this position.
void AtualizacaoBD::acompanha(const QString& legenda, int minimo, int maximo, int posicao) {
    legenda_ = legenda;
    minimo_ = minimo;
    maximo_ = maximo;
    posicao_ = posicao;
}

void AtualizacaoBD::avanca(int passos) {
    posicao(posicao_ + passos);
}

void AtualizacaoBD::mostraBarra() {
    if (progresso_)
        progresso_->mostraBarra(minimo_, maximo_, posicao_);
}

int AtualizacaoBD::CriandoTabelas() {
    faixa(0, 100);
    posicao(0);
    legenda(QStringLiteral("Verificando Tabelas...") + QString(40, u' '));

    // The tables that exist now, read once: the start-up runs the upgrade under its lock, so no
    // other station creates one meanwhile, and each creation below is added as it is made.
    QSet<QString> existentes;
    {
        const auto r = conexao_.exec(QStringLiteral(
            "select lower(c.relname) as nome from pg_catalog.pg_class c "
            "join pg_catalog.pg_namespace n on n.oid = c.relnamespace where c.relkind in ('r', 'p') "
            "and n.nspname not in ('pg_catalog', 'information_schema') "
            "and n.nspname not like 'pg\\_toast%' and n.nspname not like 'pg\\_temp\\_%'"));
        for (int i = 0; i < r.rows(); ++i)
            existentes.insert(r.text(i, 0));
    }

    int criadas = 0;
    for (const TabelaAtualizacao& t : TabelasAtualizacao()) {
        // Advancing before the existence check moves the bar equally whether the table is created
        // or skipped.
        if (const int a = avancoAntes(t.numero))
            avanca(a);
        // NomeTabela and SQL are set before executing, so after an error they still tell which
        // table and statement failed.
        NomeTabela = t.nomePara(estacao_);
        if (existentes.contains(NomeTabela.toLower()))
            continue;
        // The last character of a station table's catalogue name is cut because stationTable takes
        // the bare prefix, as in nomeDaTabela.
        const QString nomeSql = t.daEstacao ? db::stationTable(t.nome.chopped(1), estacao_) : t.nome;
        SQL = t.comando(nomeSql);
        ExecuteSQL(SQL, conexao_);
        // These follow-up statements run only for a table created just now; one that already
        // existed never reaches them.
        for (const QString& s : t.depois) {
            SQL = s;
            ExecuteSQL(SQL, conexao_);
        }
        existentes.insert(NomeTabela.toLower());
        ++criadas;
        // Accumulates over the object's life, whereas criadas counts this call alone.
        ++tabelasCriadas_;
    }
    return criadas;
}

void AtualizacaoBD::Executa() {
    for (int n = 1; n <= kPassosAtualizacao; ++n) {
        // PassoInstalado returns a copy and releases the lock, so a running step may itself
        // install steps without deadlocking.
        const FuncaoPasso f = PassoInstalado(PassoAtualizacao(n));
        if (!f)
            continue;
        if (PassoAtualizacao(n) == PassoAtualizacao::ApagaColunasObsoletas) {
            // The obsolete-objects step may fail on an object another tool changed; what it did
            // not reach is tried again at the next upgrade, and the steps after it still run.
            try {
                f(*this);
            } catch (const std::exception&) {
                // A failed step leaves the bar partway, so it is pushed to the end; posicao clamps
                // 100 to the current maximum.
                posicao(100);
            }
            continue;
        }
        f(*this);
    }
}

} // namespace tulvar::startup
