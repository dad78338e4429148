#pragma once

#include "cash/ComprovanteCaixa.h"
#include "cash/MovimentoCaixa.h"
#include "cash/ValoresCaixa.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// Withdrawals ("sangria") and supplies ("suprimento"): money taken out of or put into the drawer
// during a cash session, one `caimov1` movement each, classified by an expense or a revenue. The
// two are twins; what differs is this description.
struct TTipoMovimentoManual {
    QString operacao;        // OperacaoCaixa::Retirada or Suprimento
    QString caption;         // "Sangria De Caixa"
    QString tabela;          // the classification's table: "despesas" or "receitas"
    QString tituloPesquisa;  // "Pesquisa De Despesas"
    QString rotulo;          // the classification's label on the screen: "Despesa"
    bool nomeMaiusculo;      // the classification's name shown in capitals
    QString tituloVoucher;   // "SANGRIA DE CAIXA"
    QString rotuloVoucher;   // "Despesa: "
    QString mensagemSucesso; // "Sangria efetuada com sucesso!"
};
const TTipoMovimentoManual& TipoSangria();
const TTipoMovimentoManual& TipoSuprimento();

// What the screen holds of one entry.
struct TMovimentoManual {
    int estacao = 1;
    int turno = 1;
    int numero = 0; // the cash session; 0 when none was found
    QDate data;
    TMeiosCaixa meios;
    QString historico;
    std::optional<qint64> codigo; // the expense or revenue
    QString nome;
    TUsuarioCaixa usuario; // who makes it
};

// A blank entry of the station: its shift, the program's date and the session number the
// movement module gives (`reabriu`: the first session of that date).
TMovimentoManual NovoMovimentoManual(tulvar::db::Connection& conexao, int estacao, int turno, bool reabriu,
                                     const QDate& hoje);

// Stores the entry as one movement of its kind, with `hora`, in one statement; answers its key.
qint64 GravaMovimentoManual(tulvar::db::Connection& conexao, const TTipoMovimentoManual& tipo,
                            const TMovimentoManual& movimento, const QTime& hora);

// The name of the expense or revenue `codigo`, or nothing when there is none.
std::optional<QString> NomeClassificacao(tulvar::db::Connection& conexao, const TTipoMovimentoManual& tipo,
                                         qint64 codigo);

// Registers the movement on the fiscal printer (the withdrawal's or the supply's call with the total)
// and answers the printer's return code.
int RegistraMovimentoImpressoraFiscal(const TTipoMovimentoManual& tipo, const tulvar::Decimal& total);

// How the station prints withdrawals and supplies: its receipt printer, whether it prints them at
// all (`parametros_caixa.NAO_IMPRIME_SANGRIA_SUPRIMENTO`, true to print, despite its name) and
// whether `outra_impressora` becomes the default printer for the job
// (`parametros_venda.seta_impressora_padrao`). A station without its rows prints nothing.
struct TImpressaoMovimentoManual {
    TImpressoraCaixa impressora;
    bool imprime = false;
    bool tornaPadrao = false;
};
TImpressaoMovimentoManual LeImpressaoMovimentoManual(tulvar::db::Connection& conexao, int estacao);

// The voucher of a code "04" printer: the font of `porta`, the means above 0, the history, the
// classification when both its code and name are filled, eight empty lines and the cut.
// `tornaPadrao`: `outra_impressora` is made the default printer for the job.
TComprovante ComprovanteMovimentoManual(const TTipoMovimentoManual& tipo, const TDadosComprovanteCaixa& dados,
                                        const TMovimentoManual& movimento, bool tornaPadrao);
