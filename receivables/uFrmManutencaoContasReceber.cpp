/*
 * Shows installments in an editable grid whose model, Receber, holds the rows and the edit in
 * progress. An edit is written by posta and dropped by cancela; leaving the row or the Recebido
 * cell, reloading, printing and closing the window all post first. Cursor moves reach linhaMudou,
 * which decides whether to save, while moves made by the code itself go through vaiPara, which
 * silences it. The delegate reports each editor it opens, so that the window can route F6 to the
 * customer lookup and tell when a new row is abandoned.
 */
#include "receivables/uFrmManutencaoContasReceber.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/GrupoPeriodo.h"
#include "receivables/ModeloManutencaoReceber.h"
#include "receivables/PosicaoTela.h"
#include "receivables/uFrmManutencaoContasReceber2.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::receivables;
using M = TModeloManutencaoReceber;

// Cleared by the destructor of the window it points to; the constructor does not set it.
TFrmManutencaoContasReceber* FrmManutencaoContasReceber = nullptr;

namespace {

const QString kDica = QStringLiteral("Tecle [F6] Para Pesquisar");

} // namespace

// The cells' editors: digits only in the code and document cells, "Sim"/"Não" for the invoice
// cell; the screen hears of every editor opened and closed.
class TDelegadoManutencaoReceber : public QStyledItemDelegate {
public:
    // Called at the end of createEditor with the column and the editor, which is null when the
    // base delegate makes none. It may stay unset.
    std::function<void(int coluna, QWidget* editor)> aberto;

    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* w = nullptr;
        if (i.column() == M::Nota) {
            auto* c = new QComboBox(pai);
            c->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
            w = c;
        } else {
            w = QStyledItemDelegate::createEditor(pai, o, i);
            if (auto* e = qobject_cast<QLineEdit*>(w);
                e && (i.column() == M::Codigo || i.column() == M::Documento)) {
                // Nine digits at most, so the largest entry is 999999999, which fits a 32-bit
                // integer. The pattern also accepts an empty text, so the cell can be emptied. The
                // editor owns the validator.
                e->setMaxLength(9);
                e->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
            }
        }
        if (aberto)
            aberto(i.column(), w);
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // Any display text other than "Sim", an empty one included, selects "Não".
            c->setCurrentIndex(i.data(Qt::DisplayRole).toString() == u"Sim" ? 0 : 1);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, i);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // The model is given the letter S or N, not the text shown in the list; index 0 is
            // "Sim" and so becomes S. The order of the items in createEditor must therefore stay
            // as it is.
            m->setData(i, c->currentIndex() == 0 ? QStringLiteral("S") : QStringLiteral("N"));
            return;
        }
        QStyledItemDelegate::setModelData(editor, m, i);
    }
};

TFrmManutencaoContasReceber::TFrmManutencaoContasReceber(QWidget* parent, db::Connection* conexao,
                                                         int estacao, TConfigSistema empresa)
    : TJanelaCatalogo(QStringLiteral("Manutenção De Contas A Receber"), parent, conexao), estacao_(estacao),
      empresa_(std::move(empresa)) {
    setObjectName(QStringLiteral("FrmManutencaoContasReceber"));
    auto* acoes = new QGroupBox(QStringLiteral("Ações"), this);
    auto* la = new QHBoxLayout(acoes);
    // Takes the member pointer by reference, so one call creates the button, stores it in the
    // window and adds it to the row in call order.
    const auto botao = [&](QPushButton*& b, const char* nome, const char* texto) {
        b = new QPushButton(QString::fromUtf8(texto), acoes);
        b->setObjectName(QString::fromLatin1(nome));
        la->addWidget(b);
    };
    botao(incluir, "incluir", " &Incluir - [F2] ");
    botao(excluir, "excluir", "&Excluir - [F3] ");
    botao(Pesquisar, "Pesquisar", "[F6] - Pesquisar");
    botao(Produtos, "Produtos", "[F9] - Produtos");
    botao(Imprimir, "Imprimir", "Imprimir");

    auto* periodo = GrupoPeriodo(this, Ini, Fim, QStringLiteral("Ate:"));

    auto* filtros = new QGroupBox(QStringLiteral("Filtrar Contas"), this);
    filtros->setObjectName(QStringLiteral("filtro"));
    auto* lf = new QHBoxLayout(filtros);
    auto* grupo = new QButtonGroup(this);
    filtroTodas = new QRadioButton(QStringLiteral("Todas"), filtros);
    filtroReceber = new QRadioButton(QStringLiteral("Receber"), filtros);
    filtroRecebidas = new QRadioButton(QStringLiteral("Recebidas"), filtros);
    for (QRadioButton* r : {filtroTodas, filtroReceber, filtroRecebidas}) {
        grupo->addButton(r);
        lf->addWidget(r);
    }
    // Checked before buttonToggled is connected, so building the window starts no load; the first
    // one comes from showEvent.
    filtroTodas->setChecked(true);

    // The constructor's parameter conexao hides the method of the same name, hence the this-> here
    // and in the calls below.
    Receber = new M(this->conexao(), this);
    Receber->setObjectName(QStringLiteral("Receber"));
    // Lets the model turn a customer code into a name without knowing the window. It captures
    // this, which holds because the model is a child of the window.
    Receber->procuraCliente = [this](qint64 codigo) {
        return NomeClienteManutencao(this->conexao(), codigo);
    };
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setModel(Receber);
    // setItemDelegate does not take ownership, so the grid is given as parent to delete the
    // delegate.
    delegado_ = new TDelegadoManutencaoReceber(grade);
    grade->setItemDelegate(delegado_);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grade->verticalHeader()->setDefaultSectionSize(20);
    // Widths can be set only after setModel, since the header has no columns to resize before it.
    grade->setColumnWidth(M::Cliente, 260);
    grade->setColumnWidth(M::Historico, 300);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* g = new QGridLayout(this);
    g->addWidget(acoes, 0, 0);
    g->addWidget(periodo, 0, 1);
    g->addWidget(filtros, 0, 2);
    g->addWidget(grade, 1, 0, 1, 3);
    g->addWidget(StatusBar1, 2, 0, 1, 3);
    g->setColumnStretch(0, 1);

    const db::Result nota = this->conexao().exec(
        QStringLiteral("select BOTAO_COM_SEM_NOTA from parametros_venda where estacao = :pEstacao "),
        {{QStringLiteral("pEstacao"), estacao_}});
    // Only a stored N hides the invoice column; with no row for the station, or any other value,
    // it stays visible. proximaCelula steps over it when hidden.
    if (!nota.isEmpty() && nota.text(0, 0).trimmed() == u"N")
        grade->setColumnHidden(M::Nota, true);

    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    ui::connectGuarded(Pesquisar, &QPushButton::clicked, this, [this] { PesquisarClick(); });
    ui::connectGuarded(Produtos, &QPushButton::clicked, this, [this] { ProdutosClick(); });
    ui::connectGuarded(Imprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    for (QLineEdit* e : {Ini, Fim})
        ui::connectGuarded(e, &QLineEdit::textChanged, this, [this] {
            // A half-typed date does not parse, so the grid is read again only once both ends of
            // the period are complete.
            if (parseScreenDate(Ini->text()) && parseScreenDate(Fim->text()))
                carrega();
        });
    ui::connectGuarded(grupo, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool ligado) {
        // Changing the filter toggles two buttons, one off and one on; reacting only to the one
        // switched on gives a single reload.
        if (ligado)
            carrega();
    });
    // setModel gives the grid a new selection model, so this connection has to come after it and
    // would be lost if the model were set again.
    ui::connectGuarded(grade->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& a, const QModelIndex& b) { linhaMudou(a, b); });
    // Queued, so the message and the reopened editor come from the event loop, after the model
    // call that raised the signal has returned.
    connect(Receber, &M::codigoNaoEncontrado, this,
            ui::guard([this](int linha) { codigoNaoEncontrado(linha); }), Qt::QueuedConnection);
    delegado_->aberto = [this](int coluna, QWidget* editor) {
        editor_ = editor;
        editorCodigo_ = coluna == M::Codigo ? editor : nullptr;
        if (!editor)
            return;
        // Makes the editor's keys pass through eventFilter, which is how F6 reaches the customer
        // lookup.
        editor->installEventFilter(this);
        const QObject* janela = this;
        connect(editor, &QObject::destroyed, this, [this, janela, editor] {
            // An editor taken apart with the window finds nothing of it left to clear.
            if (tulvar::ui::closing(janela))
                return;
            // A closed editor is deleted later, when the next one may already be open. Comparing
            // first keeps the late signal of the code editor, for example, from clearing the
            // pointer to a new document editor.
            if (editor_ == editor)
                editor_ = nullptr;
            if (editorCodigo_ == editor)
                editorCodigo_ = nullptr;
        });
        editorAberto(coluna);
    };
    ui::connectGuarded(delegado_, &QAbstractItemDelegate::closeEditor, this,
                       [this](QWidget*, QAbstractItemDelegate::EndEditHint h) {
                           // Qt closes an editor with RevertModelCache when Esc is pressed in it;
                           // that is what counts as abandoned.
                           editorFechado(h == QAbstractItemDelegate::RevertModelCache);
                       });
    instalaTeclas();
}

TFrmManutencaoContasReceber::~TFrmManutencaoContasReceber() {
    // The children are destroyed after this body and can still send events; eventFilter and the
    // editors' destroyed handler test this mark and leave the window's members alone.
    tulvar::ui::markClosing(this);
    if (FrmManutencaoContasReceber == this)
        FrmManutencaoContasReceber = nullptr;
}

void TFrmManutencaoContasReceber::showEvent(QShowEvent* e) {
    TJanelaCatalogo::showEvent(e);
    if (e->spontaneous())
        return;
    EncheArea(this);
    const QDate hoje = Clock::today();
    {
        // Without the blockers each setText could start its own load, the first with the new start
        // and the old end. With today at 15 March, Ini gets 8 March and Fim 15 March, and the grid
        // is then read once.
        const QSignalBlocker a(Ini), b(Fim);
        Ini->setText(formatDate(hoje.addDays(-7)));
        Fim->setText(formatDate(hoje));
    }
    ui::guarded([this] { carrega(); });
}

void TFrmManutencaoContasReceber::closeEvent(QCloseEvent* e) {
    // an edit still open is saved; one the database refuses keeps the window open
    if (!ui::guarded([this] { Receber->posta(); })) {
        e->ignore();
        return;
    }
    TJanelaCatalogo::closeEvent(e);
}

TFiltroContas TFrmManutencaoContasReceber::filtro() const {
    if (filtroReceber->isChecked())
        return TFiltroContas::Receber;
    if (filtroRecebidas->isChecked())
        return TFiltroContas::Recebidas;
    return TFiltroContas::Todas;
}

// Returns -1 when no cell is current. The lookup tests for that itself; the delete, products and
// print actions pass the row on and go ahead only if the model returns a value for it.
int TFrmManutencaoContasReceber::linhaAtual() const {
    return grade->currentIndex().isValid() ? grade->currentIndex().row() : -1;
}

void TFrmManutencaoContasReceber::focaUltima() {
    if (Receber->rowCount() > 0)
        grade->setCurrentIndex(Receber->index(Receber->rowCount() - 1, M::Lancamento));
}

void TFrmManutencaoContasReceber::carrega() {
    // Saved first because the load replaces the rows. If the save throws, the load is skipped and
    // the edit is still there. A change of filter comes here without a date check, so either date
    // may be absent.
    Receber->posta();
    const auto de = parseScreenDate(Ini->text()), ate = parseScreenDate(Fim->text());
    const TConsultaManutencao q = ConsultaManutencaoReceber(de, ate, filtro());
    Receber->carrega(q.sql, q.params);
    focaUltima();
}

// Lists the customer's installments regardless of the period and filter on screen, which are left
// unchanged; the next carrega goes back to them. If the wanted installment is not in the list, the
// last row is focused.
void TFrmManutencaoContasReceber::carregaCliente(qint64 codigo, qint64 lancamento) {
    Receber->posta();
    const TConsultaManutencao q = ConsultaManutencaoCliente(codigo);
    Receber->carrega(q.sql, q.params);
    const int linha = Receber->linhaDoLancamento(lancamento);
    if (linha >= 0)
        grade->setCurrentIndex(Receber->index(linha, M::Lancamento));
    else
        focaUltima();
    grade->setFocus();
}

// Runs on each change of the current cell except those made by vaiPara. With row 3 in editing,
// going to row 4 saves it, and so does going from Recebido to another column of row 3; moving
// between other cells of row 3 does not. An invalid new index has row -1 and so counts as leaving
// the row.
void TFrmManutencaoContasReceber::linhaMudou(const QModelIndex& atual, const QModelIndex& anterior) {
    if (voltando_)
        return;
    StatusBar1->clearMessage();
    const int editada = Receber->linhaEditada();
    const bool saiDaLinha = editada >= 0 && atual.row() != editada;
    const bool saiDeRecebido =
        editada >= 0 && anterior.column() == M::Recebido && atual.column() != M::Recebido;
    if (saiDaLinha || saiDeRecebido) {
        if (!ui::guarded([this] { Receber->posta(); })) {
            // a refused save keeps the row in editing, the cursor on it
            vaiPara(Receber->index(editada, anterior.isValid() ? anterior.column() : 0));
            return;
        }
    }
    if (CodigoNaoEncontrado) {
        // Reset before the cell is reopened, so one failed code sends the cursor back once. The
        // flag is still set here if the cursor moves while codigoNaoEncontrado shows its message,
        // or if its row was out of range.
        CodigoNaoEncontrado = false;
        StatusBar1->showMessage(kDica);
        if (anterior.isValid() && (anterior.column() == M::Codigo || anterior.column() == M::Documento)) {
            editaCelula(anterior);
        }
        return;
    }
    if (atual.column() == M::Codigo && Receber->editando())
        StatusBar1->showMessage(kDica);
}

void TFrmManutencaoContasReceber::codigoNaoEncontrado(int linha) {
    CodigoNaoEncontrado = true;
    Alerta(QStringLiteral("Código Não Encontrado !"));
    // The signal was queued, so the row may be gone by now; the flag then stays set for linhaMudou
    // to deal with.
    if (linha < 0 || linha >= Receber->rowCount())
        return;
    CodigoNaoEncontrado = false;
    const QModelIndex i = Receber->index(linha, M::Codigo);
    editaCelula(i);
    StatusBar1->showMessage(kDica);
}

void TFrmManutencaoContasReceber::vaiPara(const QModelIndex& i) {
    // moving back to a cell is not a move of the operator's: nothing is saved on the way
    voltando_ = true;
    // currentChanged is emitted inside this call, so the flag needs to cover nothing more.
    grade->setCurrentIndex(i);
    voltando_ = false;
}

void TFrmManutencaoContasReceber::editaCelula(const QModelIndex& i) {
    vaiPara(i);
    // Focus goes to the grid before the editor opens; taken afterwards, it would leave the new
    // editor, which commits and closes on losing it.
    grade->setFocus();
    grade->edit(i);
}

void TFrmManutencaoContasReceber::editorAberto(int coluna) {
    // linhaMudou gives this hint only when the row is already in editing; here it also appears for
    // the first cell opened in a row.
    if (coluna == M::Codigo)
        StatusBar1->showMessage(kDica);
}

// Forgets the editor at once, without waiting for its destruction. Esc in an editor of a new row
// drops the whole row, while in an existing row it drops only the text of that cell and leaves the
// row's other changes pending.
void TFrmManutencaoContasReceber::editorFechado(bool abandonado) {
    editor_ = nullptr;
    editorCodigo_ = nullptr;
    if (abandonado && Receber->linhaNova())
        Receber->cancela();
}

// Goes to the next visible column, or to the first column of the next row after the last one; in
// the last cell of the last row the cursor stays. The move is an ordinary one, so linhaMudou saves
// the row when it is left.
void TFrmManutencaoContasReceber::proximaCelula() {
    const QModelIndex i = grade->currentIndex();
    if (!i.isValid())
        return;
    int coluna = i.column() + 1;
    while (coluna < M::NumeroColunas && grade->isColumnHidden(coluna))
        ++coluna;
    if (coluna < M::NumeroColunas)
        grade->setCurrentIndex(Receber->index(i.row(), coluna));
    else if (i.row() + 1 < Receber->rowCount())
        grade->setCurrentIndex(Receber->index(i.row() + 1, 0));
}

// With a row in editing, the first Esc drops its changes and only the next one closes the window.
void TFrmManutencaoContasReceber::teclaEsc() {
    if (Receber->editando()) {
        Receber->cancela();
        return;
    }
    close();
}

bool TFrmManutencaoContasReceber::enterAvanca(QWidget* w) const {
    // Enter in a cell's editor reaches the grid through its viewport: it moves to the next cell,
    // never out of the grid
    return w != grade && !grade->isAncestorOf(w) && TJanelaCatalogo::enterAvanca(w);
}

bool TFrmManutencaoContasReceber::eventFilter(QObject* o, QEvent* e) {
    // During destruction the event goes straight to its target, before any member or the base
    // class is used.
    if (tulvar::ui::closing(this))
        return false;
    if (e->type() != QEvent::KeyPress)
        return TJanelaCatalogo::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (editor_ && o == editor_) {
        // the cell's editor keeps its keys, but F6 in the code cell opens its lookup
        if (k->key() == Qt::Key_F6 && editorCodigo_ && editor_ == editorCodigo_) {
            ui::guarded([this] { codigoPropertiesButtonClick(); });
            // Ends the key here; passed on, it could travel up to the grid and open the
            // installment search as well.
            return true;
        }
        return false;
    }
    switch (k->key()) {
    case Qt::Key_F2:
        ui::guarded([this] { incluirClick(); });
        return true;
    case Qt::Key_F3:
        ui::guarded([this] { excluirClick(); });
        return true;
    case Qt::Key_F6:
        ui::guarded([this] { PesquisarClick(); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves between cells only in the grid; on other widgets it is left to the base
        // class.
        if (o == grade) {
            ui::guarded([this] { proximaCelula(); });
            return true;
        }
        break;
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        // rows are added and deleted only through the buttons
        if (o == grade && (k->modifiers() & Qt::ControlModifier))
            return true;
        break;
    default:
        break;
    }
    return TJanelaCatalogo::eventFilter(o, e);
}

void TFrmManutencaoContasReceber::incluirClick() {
    const int linha = Receber->inclui();
    const QModelIndex i = Receber->index(linha, M::Codigo);
    // Moves through vaiPara, so arriving on the new row does not trigger a save before a customer
    // code has been typed.
    editaCelula(i);
}

void TFrmManutencaoContasReceber::excluirClick() {
    const int linha = linhaAtual();
    const auto lancamento = Receber->lancamento(linha);
    if (!lancamento)
        return;
    // Tested before the question, so the operator is not asked to confirm a deletion that would be
    // refused.
    if (ParcelaComRecebimento(conexao(), *lancamento)) {
        Alerta(QString::fromUtf8(kParcelaComRecebimento));
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    Receber->exclui(linha);
}

void TFrmManutencaoContasReceber::PesquisarClick() {
    TPesquisaDados p(this);
    preparaPesquisa(p, QStringLiteral("receber"), QStringLiteral("lancamento"));
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("lancamento");
    p.TipoPesquisa = pdAvancada;
    // These twelve columns, the twelve titles and NumeroColunas go together in the same order. The
    // result is read by field name, so codigo_cliente and lancamento have to stay in the list.
    p.TabelaPesquisa.SelectColunas = {
        QStringLiteral("lancamento, codigo_cliente, nome_cliente, documento_vendas, abc, "
                       "emissao, vencimento, valor, recebido, data_recebimento, "
                       "valor_recebido, historico")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Lançamento"),
                                       QStringLiteral("Código Cliente"),
                                       QStringLiteral("Cliente"),
                                       QStringLiteral("Documento"),
                                       QStringLiteral("ABC"),
                                       QStringLiteral("Emissão"),
                                       QStringLiteral("Vencimento"),
                                       QStringLiteral("Valor"),
                                       QStringLiteral("Pago"),
                                       QStringLiteral("Data Recebimento"),
                                       QStringLiteral("Valor Recebido"),
                                       QStringLiteral("Histórico")};
    p.GridPesquisa.NumeroColunas = 12;
    p.TituloPesquisa = QStringLiteral("Pesquisa De Contas A Receber");
    if (!p.Execute())
        return;
    const auto& r = p.ResultadoPesquisa();
    // The choice opens the customer's whole list with the cursor on the chosen installment, not
    // that single row.
    carregaCliente(r.FieldInteger(QStringLiteral("codigo_cliente")).value_or(0),
                   r.FieldInteger(QStringLiteral("lancamento")).value_or(0));
}

void TFrmManutencaoContasReceber::codigoPropertiesButtonClick() {
    // The row is taken before the lookup opens, and the chosen customer goes to that row.
    const int linha = linhaAtual();
    if (linha < 0)
        return;
    TPesquisaDados p(this);
    preparaPesquisa(p, QStringLiteral("clientes"), QStringLiteral("nome"));
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, codigo")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QStringLiteral("Código")};
    // a whole name in view, not cut after a few letters
    p.GridPesquisa.TamanhoColunas = {QStringLiteral("450")};
    p.TituloPesquisa = QStringLiteral("Pesquisa De Clientes");
    if (!p.Execute())
        return;
    const qint64 codigo = p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo")).value_or(0);
    const QString nome = p.ResultadoPesquisa().FieldText(QStringLiteral("nome"));
    // the cell's editor closes on the chosen code, not on what was typed
    if (auto* e = qobject_cast<QLineEdit*>(editorCodigo_)) {
        e->setText(QString::number(codigo));
        Q_EMIT delegado_->closeEditor(e, QAbstractItemDelegate::NoHint);
    }
    Receber->poe(linha, M::Codigo, QVariant(codigo));
    Receber->poe(linha, M::Cliente, nome);
    // Code and name are saved together before the cursor goes on to the document cell; a save that
    // throws leaves out that move.
    Receber->posta();
    const QModelIndex i = Receber->index(linha, M::Documento);
    editaCelula(i);
}

void TFrmManutencaoContasReceber::ProdutosClick() {
    const int linha = linhaAtual();
    const auto documento = Receber->documento(linha);
    // An installment without a document number has no sale to show, so nothing opens.
    if (!documento)
        return;
    TFrmManutencaoContasReceber2 produtos(this, conexao(), *documento, Receber->nomeCliente(linha));
    produtos.exec();
}

void TFrmManutencaoContasReceber::ImprimirClick() {
    const auto lancamento = Receber->lancamento(linhaAtual());
    if (!lancamento)
        return;
    // The printout receives only the installment's number and the connection, not the row on
    // screen, so pending changes must be saved first; if the save throws, nothing is printed.
    Receber->posta();
    ImprimeParcelaReceber(conexao(), estacao_, empresa_, windowTitle(), *lancamento);
}
