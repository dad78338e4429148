/*
 * Shows payables in a grid that stores cell by cell and colours rows by paid state. The base
 * window provides the grid and action bar; this window gives the Pagar model its hooks, which
 * decide what may be edited, which fields an edit writes and the row colour. A typed code goes
 * through gravacao, which looks up its name, while a code picked in a search is written together
 * with the name it came with. Editing the dates loads a period, and the general search loads one
 * supplier's installments instead. Columns are addressed by their Coluna index throughout.
 */
#include "payables/uFrmManutencaoContasPagar.h"

#include "payables/ContasPagar.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/GrupoPeriodo.h"
#include "receivables/PosicaoTela.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::payables;
using F = TFrmManutencaoContasPagar;

TFrmManutencaoContasPagar* FrmManutencaoContasPagar = nullptr;

namespace {

const QString kDica = QStringLiteral("Tecle [F6] Para Pesquisar");

using T = TTipoCelula;
// The order must match enum Coluna, since Campo and the hooks use the enum as an index here. Each
// code column must also be followed directly by its name column, because gravacao writes the name
// to coluna + 1: codigo_fornecedor is 1 and nome_fornecedor 2, codigo_despesa is 13 and
// nome_despesa 14.
const QList<TColunaGrade> kColunas = {
    {"lancamento", "Lançamento", T::Inteiro, false},
    {"codigo_fornecedor", "Código", T::Inteiro, true, 9},
    {"nome_fornecedor", "Fornecedor", T::Texto, false},
    {"documento", "Documento", T::Inteiro, true, 9},
    {"abc", "ABC", T::Texto, true, 1, true},
    {"possui_nota", "Nota?", T::SimNao, true},
    {"emissao", "Emissão", T::Data, true},
    {"vencimento", "Vencimento", T::Data, true},
    {"valor", "Valor", T::Valor, true, 0, false, "", false},
    {"pago", "Pago", T::SimNao, true},
    {"data_pagto", "Data Pagto", T::Data, true},
    {"valor_pago", "Valor Pago", T::Valor, true},
    {"historico", "Histórico", T::Texto, true, 60, true},
    {"codigo_despesa", "Código", T::Inteiro, true, 9},
    {"nome_despesa", "Despesa", T::Texto, false},
};

const QColor kPaga(0xC0, 0xDC, 0xC0);
const QColor kAberta(0xFF, 0xC6, 0x8C);

QString Campo(int coluna) {
    return QLatin1String(kColunas.at(coluna).campo);
}

} // namespace

TFrmManutencaoContasPagar::TFrmManutencaoContasPagar(QWidget* parent, db::Connection* conexao, int estacao,
                                                     bool pagamentoMcp)
    : TJanelaGradeImediata(QStringLiteral("Manutenção De Contas A Pagar"), parent, conexao),
      estacao_(estacao), mcp_(pagamentoMcp) {
    setObjectName(QStringLiteral("FrmManutencaoContasPagar"));
    auto* periodo = receivables::GrupoPeriodo(this, Ini, Fim, QStringLiteral("A"));

    Pagar = new TModeloGradeImediata(this->conexao(), QStringLiteral("pagar"), QStringLiteral("lancamento"),
                                     kColunas, this);
    Pagar->setObjectName(QStringLiteral("Pagar"));
    TModeloGradeImediata::Passos passos;
    // Pago opens only where mcp_ is set, and the payment date and value also need Pago to be "S"
    // in the same row. With mcp_ set and Pago "N", ValorPago is closed; changing Pago to "S" opens
    // it.
    passos.editavel = [this](int linha, int coluna) {
        if (coluna == Pago)
            return mcp_;
        if (coluna == DataPagto || coluna == ValorPago)
            return mcp_ && Pagar->valor(linha, Pago).toString().trimmed() == u"S";
        return true;
    };
    passos.gravacao = [this](int linha, int coluna, const QVariant& v) { return gravacao(linha, coluna, v); };
    // Anything other than "S", a blank or null included, is coloured as open.
    passos.fundo = [this](int linha) -> std::optional<QColor> {
        return Pagar->valor(linha, Pago).toString().trimmed() == u"S" ? kPaga : kAberta;
    };
    Pagar->setPassos(std::move(passos));
    montaGrade(Pagar, {Codigo, Documento, CodigoDespesa}, {Codigo, CodigoDespesa});
    grade->setColumnWidth(Fornecedor, 240);
    grade->setColumnWidth(Historico, 300);
    grade->setColumnWidth(Despesa, 200);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* g = new QGridLayout(this);
    g->addWidget(acoes, 0, 0);
    g->addWidget(periodo, 0, 1);
    g->addWidget(grade, 1, 0, 1, 2);
    g->addWidget(StatusBar1, 2, 0, 1, 2);
    g->setColumnStretch(0, 1);

    {
        const QDate hoje = Clock::today();
        // The dates are filled with signals blocked so that no textChanged handler starts a load
        // while the window is being built; the first load belongs to showEvent. With today at 15
        // March the fields show 8 March and 15 March.
        const QSignalBlocker a(Ini), b(Fim);
        Ini->setText(formatDate(hoje.addDays(-7)));
        Fim->setText(formatDate(hoje));
    }
    // The column is hidden, not removed, so the Coluna indexes after it stay valid.
    grade->setColumnHidden(Nota, OcultaColunaNota(this->conexao(), estacao_));

    for (QLineEdit* e : {Ini, Fim})
        ui::connectGuarded(e, &QLineEdit::textChanged, this, [this] {
            // textChanged fires at each keystroke; testing both dates holds the query back while
            // either one is incomplete.
            if (parseScreenDate(Ini->text()) && parseScreenDate(Fim->text()))
                carrega();
        });
    // The view creates its selection model when it is given a data model, so this connection has
    // to come after montaGrade and would be lost if the grid got another model.
    ui::connectGuarded(grade->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& a, const QModelIndex& b) { celulaMudou(a, b); });
    instalaTeclas();
}

TFrmManutencaoContasPagar::~TFrmManutencaoContasPagar() {
    ui::markClosing(this);
    if (FrmManutencaoContasPagar == this)
        FrmManutencaoContasPagar = nullptr;
}

void TFrmManutencaoContasPagar::showEvent(QShowEvent* e) {
    TJanelaGradeImediata::showEvent(e);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and must not resize or reload anything.
    if (e->spontaneous())
        return;
    receivables::EncheArea(this);
    // Rows already present are kept, so a supplier loaded before the window is shown is not
    // replaced by the period.
    if (!Pagar->rowCount())
        ui::guarded([this] { carrega(); });
}

// Replaces the rows with those of the period and focuses the last one. If either date can't be
// read, the current rows stay.
void TFrmManutencaoContasPagar::carrega() {
    const auto ini = parseScreenDate(Ini->text()), fim = parseScreenDate(Fim->text());
    if (!ini || !fim)
        return;
    const TConsultaPagar q = ConsultaPeriodoPagar(*ini, *fim);
    Pagar->carrega(q.sql, q.params);
    focaUltima();
}

// Ignores the period and leaves the date fields alone, so the next valid date edit brings the
// period list back. If lancamento is not among the loaded rows, the last row gets the focus.
void TFrmManutencaoContasPagar::carregaFornecedor(const std::optional<qint64>& fornecedor,
                                                  qint64 lancamento) {
    const TConsultaPagar q = ConsultaFornecedorPagar(fornecedor);
    Pagar->carrega(q.sql, q.params);
    const int linha = Pagar->linhaDaChave(lancamento);
    if (linha >= 0)
        grade->setCurrentIndex(Pagar->index(linha, Lancamento));
    else
        focaUltima();
    grade->setFocus();
}

// Turns one cell edit into the set of fields to store. Most cells give just their own field; a
// code cell gives code and name together, so the two can't drift apart. Code 12 in Codigo yields
// codigo_fornecedor 12 plus the name found for it, while an unknown code yields null for both.
TValoresColunas TFrmManutencaoContasPagar::gravacao(int linha, int coluna, const QVariant& v) {
    // Going back to unpaid also empties the payment date and value, which become closed to editing
    // once Pago is "N".
    if (coluna == Pago && v.toString() == u"N")
        return {{Campo(Pago), v}, {Campo(DataPagto), QVariant()}, {Campo(ValorPago), QVariant()}};
    if (coluna != Codigo && coluna != CodigoDespesa)
        return {{Campo(coluna), v}};
    CodigoNaoEncontrado = false;
    std::optional<QString> nome;
    // A cleared code is not an error: nome stays empty, both fields are stored as null and no
    // warning appears.
    if (!v.isNull()) {
        nome = coluna == Codigo ? NomeFornecedor(conexao(), v.toLongLong())
                                : NomeDespesa(conexao(), v.toLongLong());
        if (!nome) {
            // The flag stays set until the deferred handler has shown its warning. The zero timer
            // waits for the event loop, so no modal box opens while the edit is still being
            // stored, and using this window as its context cancels the call if the window is
            // destroyed first.
            CodigoNaoEncontrado = true;
            // the warning once the editor is closed, and the editor back on the code
            QTimer::singleShot(
                0, this, ui::guard([this, linha, coluna] { codigoNaoEncontrado(linha, coluna); }, this));
        }
    }
    return {{Campo(coluna), nome ? v : QVariant()}, {Campo(coluna + 1), nome ? QVariant(*nome) : QVariant()}};
}

void TFrmManutencaoContasPagar::codigoNaoEncontrado(int linha, int coluna) {
    Alerta(QStringLiteral("Código Não Encontrado !"));
    CodigoNaoEncontrado = false;
    // The row number was taken before the timer and the message box, so it is checked again in
    // case the grid now has fewer rows.
    if (linha < 0 || linha >= Pagar->rowCount())
        return;
    editaCelula(Pagar->index(linha, coluna));
    StatusBar1->showMessage(kDica);
}

// Clears the hint on every move, then shows it again on the two code cells, the ones with a
// lookup.
void TFrmManutencaoContasPagar::celulaMudou(const QModelIndex& atual, const QModelIndex&) {
    StatusBar1->clearMessage();
    if (atual.column() == Codigo || atual.column() == CodigoDespesa)
        StatusBar1->showMessage(kDica);
}

// Opening an editor on the cell that is already current raises no currentChanged, so the hint is
// set here as well.
void TFrmManutencaoContasPagar::editorAberto(int coluna) {
    if (coluna == Codigo || coluna == CodigoDespesa)
        StatusBar1->showMessage(kDica);
}

void TFrmManutencaoContasPagar::incluirClick() {
    // Starting with Pago "N" makes the new row count as open, with its payment date and value
    // closed to editing.
    const int linha = Pagar->inclui({{Campo(Pago), QStringLiteral("N")}});
    editaCelula(Pagar->index(linha, Codigo));
}

// Deletes the current installment. Links are checked before the question, so the user is not asked
// to confirm something that would be refused; ExcluiPagar can still refuse, and the row leaves the
// grid only after it has succeeded.
void TFrmManutencaoContasPagar::excluirClick() {
    const auto lancamento = Pagar->chave(linhaAtual());
    if (!lancamento)
        return;
    if (const auto recusa = VinculoPagar(conexao(), *lancamento)) {
        Alerta(*recusa);
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    if (const auto recusa = ExcluiPagar(conexao(), *lancamento)) {
        Alerta(*recusa);
        return;
    }
    // The row is found again by key, because its position may have changed while the question was
    // open.
    const int linha = Pagar->linhaDaChave(*lancamento);
    Pagar->retira(linha);
}

void TFrmManutencaoContasPagar::PesquisarClick() {
    TPesquisaDados p(this);
    preparaPesquisa(p, QStringLiteral("pagar"), QStringLiteral("lancamento"));
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("lancamento");
    p.TipoPesquisa = pdAvancada;
    // The 14 fields, the 14 headings and NumeroColunas go together by position, so a change to one
    // needs the same change in the others.
    p.TabelaPesquisa.SelectColunas = {
        QStringLiteral("lancamento, codigo_fornecedor, nome_fornecedor, documento, abc, emissao, vencimento, "
                       "valor, pago, data_pagto, valor_pago, historico, codigo_despesa, nome_despesa")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Lançamento"),
                                       QStringLiteral("Código Fornecedor"),
                                       QStringLiteral("Fornecedor"),
                                       QStringLiteral("Documento"),
                                       QStringLiteral("ABC"),
                                       QStringLiteral("Emissão"),
                                       QStringLiteral("Vencimento"),
                                       QStringLiteral("Valor"),
                                       QStringLiteral("Pago"),
                                       QStringLiteral("Data Pagto"),
                                       QStringLiteral("Valor Pago"),
                                       QStringLiteral("Histórico"),
                                       QStringLiteral("Código Despesa"),
                                       QStringLiteral("Despesa")};
    p.GridPesquisa.NumeroColunas = 14;
    p.TituloPesquisa = QStringLiteral("Pesquisa De Contas A Pagar");
    if (!p.Execute())
        return;
    const auto& r = p.ResultadoPesquisa();
    // The pick loads that supplier's installments with the chosen one focused. A missing
    // lancamento is passed as 0, and the focus then falls to the last row if no row has that key.
    carregaFornecedor(r.FieldInteger(QStringLiteral("codigo_fornecedor")),
                      r.FieldInteger(QStringLiteral("lancamento")).value_or(0));
}

void TFrmManutencaoContasPagar::pesquisaCodigo(int coluna) {
    if (coluna == Codigo)
        GridPagar_codigo_fornecedorPropertiesButtonClick();
    else if (coluna == CodigoDespesa)
        GridPagar_codigo_despesaPropertiesButtonClick();
}

void TFrmManutencaoContasPagar::GridPagar_codigo_fornecedorPropertiesButtonClick() {
    // The row is noted before the search opens, so the result goes to the row it was asked for.
    // Cancelling reopens the editor on the same code cell.
    const int linha = linhaAtual();
    if (linha < 0)
        return;
    TPesquisaDados p(this);
    preparaPesquisa(p, QStringLiteral("fornecedores"), QStringLiteral("nome"));
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, codigo")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QStringLiteral("Código")};
    p.GridPesquisa.TamanhoColunas = {QStringLiteral("450")};
    p.TituloPesquisa = QStringLiteral("Pesquisa De Fornecedores");
    if (!p.Execute()) {
        editaCelula(Pagar->index(linha, Codigo));
        return;
    }
    // The edit in progress is given up before the write, so half-typed text can't be stored over
    // the chosen code.
    abandonaEdicao();
    const auto& r = p.ResultadoPesquisa();
    // Code and name come from the same search record and are stored in one call, so no lookup by
    // code is made here.
    Pagar->grava(linha, {{Campo(Codigo), r.FieldInteger(QStringLiteral("codigo")).value_or(0)},
                         {Campo(Fornecedor), r.FieldText(QStringLiteral("nome"))}});
    editaCelula(Pagar->index(linha, Documento));
}

void TFrmManutencaoContasPagar::GridPagar_codigo_despesaPropertiesButtonClick() {
    const int linha = linhaAtual();
    if (linha < 0)
        return;
    TPesquisaDados p(this);
    preparaPesquisa(p, QStringLiteral("despesas"), QStringLiteral("nome"));
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, codigo")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QStringLiteral("Código")};
    p.TituloPesquisa = QStringLiteral("Pesquisa De Despesas");
    if (!p.Execute()) {
        editaCelula(Pagar->index(linha, CodigoDespesa));
        return;
    }
    abandonaEdicao();
    const auto& r = p.ResultadoPesquisa();
    Pagar->grava(linha, {{Campo(CodigoDespesa), r.FieldInteger(QStringLiteral("codigo")).value_or(0)},
                         {Campo(Despesa), r.FieldText(QStringLiteral("nome"))}});
    // Unlike the supplier lookup, which goes on to edit Documento, this one stays on the code cell
    // without opening an editor.
    grade->setCurrentIndex(Pagar->index(linha, CodigoDespesa));
}
