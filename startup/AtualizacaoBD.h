#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <functional>

namespace tulvar::startup {

// Where the upgrade shows its progress: the splash window's label and bar. Every change is
// painted at once, since no message loop runs while the upgrade works.
class ProgressoAtualizacao {
public:
    virtual ~ProgressoAtualizacao() = default;
    virtual void mostraLegenda(const QString& legenda) = 0;
    virtual void mostraBarra(int minimo, int maximo, int posicao) = 0;
};

class AtualizacaoBD;

// The eight steps of the schema upgrade, in the order the driver runs them.
enum class PassoAtualizacao {
    CriandoTabelas = 1,
    CriandoColunas,
    AlterarTipoColunas,
    InserindoDadosNasTabelas,
    ApagaColunasObsoletas,
    CriaConstraint,
    AtualizarDadosNasTabelas,
    AdicionaValorDefault,
};
constexpr int kPassosAtualizacao = 8;

using FuncaoPasso = std::function<void(AtualizacaoBD&)>;

// Installs the function of a step (the seeding library installs step 4 this way). A step with no
// function is passed over. Returns the function it replaces.
FuncaoPasso DefinePassoAtualizacao(PassoAtualizacao passo, FuncaoPasso funcao);
// The function currently installed for a step (empty when none).
FuncaoPasso PassoInstalado(PassoAtualizacao passo);
// Step 4, the reference-data seeding, installed by the seeding library.
void SetSeedingStep(FuncaoPasso funcao);

// One run of the schema upgrade on a connection, for one station. It holds what every step shares:
// the text fields `NomeTabela`, `NomeColuna` and `SQL`, the column probe `campoExiste2`, the default
// probe `verificadefault` and the progress (label and bar, 0..100), which it keeps itself and shows
// on the splash window when there is one.
class AtualizacaoBD {
public:
    // `estacao`: the running station's number, already trimmed and checked to be a whole number.
    AtualizacaoBD(db::Connection& conexao, QString estacao, ProgressoAtualizacao* progresso = nullptr);

    db::Connection& conexao() { return conexao_; }
    const QString& estacao() const { return estacao_; }

    QString NomeTabela;
    QString NomeColuna;
    QString SQL;

    // True when the table has a column of that name (any case). A missing table raises the
    // database's error.
    bool campoExiste2(const QString& NomeTabela, const QString& CampoTabela);
    // True when the column has no default.
    bool verificadefault(const QString& tabela, const QString& coluna);

    // A catalogue table name: one ending in "_<station>" names the running station's work table.
    // Gives the name as the catalogue probes it and the name to write into a statement.
    struct NomeTabelaCatalogo {
        QString nome;
        QString sql;
    };
    NomeTabelaCatalogo nomeDaTabela(const char* tabelaCatalogo) const;

    // Progress: the step's caption and the bar.
    void legenda(const QString& texto);
    void faixa(int minimo, int maximo);
    void posicao(int valor);
    void avanca(int passos = 1);
    int posicaoAtual() const { return posicao_; }
    // Where the progress is shown (the splash window), or null.
    ProgressoAtualizacao* progresso() const { return progresso_; }
    // Takes over what a step showed on its own: the caption and the bar as it left them.
    void acompanha(const QString& legenda, int minimo, int maximo, int posicao);
    const QString& legendaAtual() const { return legenda_; }

    // Step 1: creates every table of the catalogue that is missing, in order, with the two
    // indexes of the quote lines. Returns how many tables it created.
    int CriandoTabelas();

    // The driver: the eight steps in order, each to its end. An error of a step leaves the driver
    // (step 5 catches its own, silently).
    void Executa();

    // Tables created by this run's step 1.
    int tabelasCriadas() const { return tabelasCriadas_; }

private:
    void mostraBarra();

    db::Connection& conexao_;
    QString estacao_;
    ProgressoAtualizacao* progresso_;
    QString legenda_;
    int minimo_ = 0;
    int maximo_ = 100;
    int posicao_ = 0;
    int tabelasCriadas_ = 0;
};

// True when the column has no default: the catalogue holds no default for a column of that name
// (any case) in a table of that name.
bool ColunaSemValorPadrao(db::Connection& conexao, const QString& tabela, const QString& coluna);

} // namespace tulvar::startup
