/*
 * Keeps a screen of cheques over a work table whose name comes from the station number. The
 * constructor builds the buttons, the hidden editing panel and the grid, then creates the table;
 * the first show sets both dates to today and loads that period. Clearing, reversing, saving and
 * deleting go through functions that take the connection and the table name, after which Mostra
 * queries the table again, chooses a row and ends in LinhaMudou, which sets the buttons from that
 * row. numeroPesquisado_ decides whether a cheque number or the period is shown: a search sets it
 * and a loaded period resets it. Closing drops the table.
 */
#include "receivables/uFrmBaixaCheque.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "pos/CamposCheque.h"
#include "receivables/BaixaCheque.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QAction>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::receivables;
using pos::TCampoCheque;
using T = pos::TipoCampoCheque;

// Points at the window constructed last. The destructor clears it only when it still points at the
// window being destroyed, so closing an older window leaves a newer one reachable.
TFrmBaixaCheque* FrmBaixaCheque = nullptr;

namespace {

// The panel's editors in its order; the texts are kept in capitals.
const QList<TCampoCheque> kCamposPainel = {
    {"COMP", " Comp", T::Inteiro, 9, nullptr},
    {"NUMERO_BANCO", " Nº Banco", T::Inteiro, 9, nullptr},
    {"AGENCIA", " Agência", T::Inteiro, 9, nullptr},
    {"NOME_BANCO", " Nome do Banco", T::Texto, 20, nullptr},
    {"C1", " C1", T::Inteiro, 9, nullptr},
    {"NUMERO_CONTA", " Nº Conta", T::Inteiro, 9, nullptr},
    {"C2", " C2", T::Inteiro, 9, nullptr},
    {"SERIE", " Série", T::Texto, 5, nullptr},
    {"NUMERO_CHEQUE", " Nº Cheque", T::Inteiro, 9, nullptr},
    {"C3", " C3", T::Inteiro, 9, nullptr},
    {"VALOR", " R$", T::Valor, 17, nullptr},
    {"TITULAR", " Titular", T::Texto, 60, nullptr},
    {"NOME_CLIENTE", " Nome Cliente", T::Texto, 60, nullptr},
    {"VENCIMENTO", " Vencimento", T::Data, 10, "99/99/9999"},
    {"CPF_CNPJ_TITULAR", " CPF/CNPJ", T::Texto, 25, nullptr},
    {"TELEFONE_TITULAR", " Telefone", T::Texto, 15, "(99)9999-9999"},
    {"CELULAR_TITULAR", " Celular", T::Texto, 15, "(99)99999-9999"},
    {"CPF_CNPJ_CLIENTE", " CPF/CNPJ", T::Texto, 25, nullptr},
    {"TELEFONE_CLIENTE", " Telefone", T::Texto, 15, "(99)9999-9999"},
    {"CELULAR_CLIENTE", " Celular", T::Texto, 15, "(99)99999-9999"},
    {"OBS", " Observação", T::Texto, 200, nullptr},
};

// Only the columns the operator sees. The window also reads pk, baixa, pk_cheque, tipo and numero
// by name from the same result, so the queries behind the grid have to return those fields
// although no column shows them.
const QList<ui::ResultModel::Column> kColunasGrade = {
    {QStringLiteral("numero_cheque"), QStringLiteral("Nº Cheque")},
    {QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
    {QStringLiteral("valor"), QStringLiteral("Valor")},
    {QStringLiteral("data_baixa"), QStringLiteral("Data Baixa")},
    {QStringLiteral("comp"), QStringLiteral("Comp")},
    {QStringLiteral("numero_banco"), QStringLiteral("Nº Banco")},
    {QStringLiteral("agencia"), QStringLiteral("Agência")},
    {QStringLiteral("nome_banco"), QStringLiteral("Banco")},
    {QStringLiteral("c1"), QStringLiteral("C1")},
    {QStringLiteral("numero_conta"), QStringLiteral("Nº Conta")},
    {QStringLiteral("c2"), QStringLiteral("C2")},
    {QStringLiteral("serie"), QStringLiteral("Série")},
    {QStringLiteral("c3"), QStringLiteral("C3")},
    {QStringLiteral("titular"), QStringLiteral("Titular")},
    {QStringLiteral("cpf_cnpj_titular"), QStringLiteral("CPF/CNPJ")},
    {QStringLiteral("telefone_titular"), QStringLiteral("Telefone")},
    {QStringLiteral("celular_titular"), QStringLiteral("Celular")},
    {QStringLiteral("nome_cliente"), QStringLiteral("Cliente")},
    {QStringLiteral("cpf_cnpj_cliente"), QStringLiteral("CPF/CNPJ")},
    {QStringLiteral("telefone_cliente"), QStringLiteral("Telefone")},
    {QStringLiteral("celular_cliente"), QStringLiteral("Celular")},
    {QStringLiteral("obs"), QStringLiteral("OBS")},
};

// A cleared cheque in bold black on light green; the other rows as the grid draws them.
class TCoresCheques : public QIdentityProxyModel {
public:
    // The source is kept in its own type besides being set as the proxy's source, because the
    // colouring reads a field by name, which the plain item model interface does not offer.
    explicit TCoresCheques(ui::ResultModel* fonte, QObject* pai) : QIdentityProxyModel(pai), fonte_(fonte) {
        setSourceModel(fonte);
    }
    // Overrides just the three appearance roles and leaves the rest to the source. An identity
    // proxy keeps row numbers, so index.row() can be used directly on fonte_.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole) {
            // Looked up at each call because the result behind the model is replaced on every
            // reload. Without a baixa field the row falls through to the normal drawing.
            const int f = fonte_->fieldIndex(QStringLiteral("baixa"));
            if (f >= 0 && fonte_->text(index.row(), f).trimmed() == u"S") {
                if (role == Qt::BackgroundRole)
                    return QColor(0x7D, 0xFE, 0x70);
                if (role == Qt::ForegroundRole)
                    return QColor(Qt::black);
                QFont negrito;
                negrito.setBold(true);
                return negrito;
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    ui::ResultModel* fonte_;
};

// Turns an editor's text into the typed value that is saved. An empty text and a text that does
// not convert both give an invalid QVariant, so the caller cannot tell them apart.
QVariant Valor(const pos::TCamposCheque& campos, const TCampoCheque& k) {
    const QString t = pos::TCamposCheque::Texto(campos.Campo(QLatin1String(k.coluna)));
    if (t.isEmpty())
        return {};
    switch (k.tipo) {
    case T::Data: {
        // The format is strict and the calendar is checked: "31/02/2024" gives an invalid QDate
        // and so an empty value, while "29/02/2024" passes.
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case T::Valor: {
        const auto v = parseScreenDecimal(t);
        return v ? QVariant::fromValue(*v) : QVariant();
    }
    case T::Inteiro: {
        bool ok = false;
        // The whole text has to be a number: "12a" sets ok to false and gives no value. Leading
        // zeros are lost, so "0341" becomes 341.
        const qint64 n = t.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case T::Texto:
        break;
    }
    return t;
}

} // namespace

// The order matters: each Monta method creates the widget that the next line puts in the layout,
// and tabela_ is set in the initialiser list because the table is created from it at the end. No
// rows are read here; that waits for the first show.
TFrmBaixaCheque::TFrmBaixaCheque(QWidget* parent, db::Connection* conexao, int estacao)
    : TJanelaCatalogo(QStringLiteral("Baixa de Cheques"), parent, conexao), tabela_(TabelaCheques(estacao)) {
    setObjectName(QStringLiteral("FrmBaixaCheque"));
    auto* layout = new QVBoxLayout(this);
    MontaAcoes();
    layout->addWidget(PainelTopo);
    MontaPainel();
    layout->addWidget(PainelCheque);
    MontaGrade();
    layout->addWidget(GridCheques, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
    // Returns nothing when the search is cancelled, which PesquisarClick takes as "leave the grid
    // alone". The three columns travel as one string in SelectColunas, so NumeroColunas and the
    // captions have to be kept in step with that string by hand. The filter "1 = 1" holds for
    // every row.
    PesquisaCheque = [this]() -> std::optional<qint64> {
        TPesquisaDados p(this);
        p.setConnection(&this->conexao());
        p.JanelaPai = this;
        p.TabelaPesquisa.Nome = QStringLiteral("vendas5");
        p.TabelaPesquisa.ChavePrimaria = QStringLiteral("numero_cheque");
        p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("numero_cheque");
        p.TabelaPesquisa.SelectColunas = {QStringLiteral("numero_cheque, nome_cliente, titular")};
        p.TabelaPesquisa.FiltrarPesquisa = {QStringLiteral("1 = 1")};
        p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nº Cheque"), QStringLiteral("Cliente"),
                                           QStringLiteral("Titular")};
        p.GridPesquisa.NumeroColunas = 3;
        p.TipoPesquisa = pdAvancada;
        p.TituloPesquisa = QStringLiteral("Pesquisa De Cheque");
        if (!p.Execute())
            return std::nullopt;
        return p.ResultadoPesquisa().FieldInteger(QStringLiteral("numero_cheque"));
    };
    instalaTeclas();
    // Must be done before the first Mostra or period load, since both work on this table by name.
    CriaTabelaCheques(this->conexao(), tabela_);
    FrmBaixaCheque = this;
}

TFrmBaixaCheque::~TFrmBaixaCheque() {
    tulvar::ui::markClosing(this);
    if (FrmBaixaCheque == this)
        FrmBaixaCheque = nullptr;
}

void TFrmBaixaCheque::MontaAcoes() {
    PainelTopo = new QWidget(this);
    PainelTopo->setObjectName(QStringLiteral("PainelTopo"));
    auto* topo = new QHBoxLayout(PainelTopo);
    auto* acoes = new QGroupBox(QStringLiteral("Ações"), PainelTopo);
    acoes->setObjectName(QStringLiteral("Acoes"));
    auto* linha = new QHBoxLayout(acoes);
    // Creates one button, stores it in the member passed by reference and wires its click. The
    // member function pointer is captured by value because the click handler outlives this local
    // lambda. An empty key sequence means no shortcut action; those buttons rely on the & mnemonic
    // in their text.
    const auto botao = [&](QPushButton*& b, const char* nome, const char* texto, const QKeySequence& tecla,
                           void (TFrmBaixaCheque::*clique)()) {
        b = new QPushButton(QString::fromUtf8(texto), acoes);
        b->setObjectName(QLatin1String(nome));
        linha->addWidget(b);
        ui::connectGuarded(b, &QPushButton::clicked, this, [this, clique] { (this->*clique)(); });
        if (!tecla.isEmpty()) {
            // The key presses the button only while it is enabled.
            auto* a = new QAction(this);
            a->setShortcut(tecla);
            // Limits the key to times when the focus is in this window or one of its children, so
            // F2, F3 and F6 stay free for other windows of the application.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
            QPushButton* alvo = b;
            connect(a, &QAction::triggered, alvo, [alvo] {
                if (alvo->isEnabled() && alvo->isVisible())
                    alvo->click();
            });
        }
    };
    botao(Baixa, "Baixa", "[F2] - Baixa", QKeySequence(Qt::Key_F2), &TFrmBaixaCheque::BaixaClick);
    botao(estorno, "estorno", "[F3] - Estornar", QKeySequence(Qt::Key_F3), &TFrmBaixaCheque::estornoClick);
    botao(Pesquisar, "Pesquisar", "[F6] - Pesquisar", QKeySequence(Qt::Key_F6),
          &TFrmBaixaCheque::PesquisarClick);
    botao(incluir, "incluir", " &Incluir", {}, &TFrmBaixaCheque::incluirClick);
    botao(excluir, "excluir", "&Excluir", {}, &TFrmBaixaCheque::excluirClick);
    botao(alterar, "alterar", "&Alterar", {}, &TFrmBaixaCheque::alterarClick);
    // These four act on the current row, and there is none yet. LinhaMudou enables them later from
    // the row's fields; Pesquisar and incluir need no row and stay enabled.
    for (QPushButton* b : {Baixa, estorno, excluir, alterar})
        b->setEnabled(false);
    topo->addWidget(acoes, 1);

    auto* periodo = new QGroupBox(QStringLiteral("Período"), PainelTopo);
    auto* datas = new QHBoxLayout(periodo);
    const auto data = [&](QLineEdit*& e, const char* nome, const char* rotulo) {
        e = new QLineEdit(periodo);
        e->setObjectName(QLatin1String(nome));
        // The mask's blank is a space and QLineEdit leaves blanks out of text(), so an untouched
        // date reads as "//". That is why the emptiness tests remove the slashes first.
        e->setInputMask(QStringLiteral("00/00/0000; "));
        e->setMaximumWidth(100);
        datas->addWidget(new QLabel(QString::fromUtf8(rotulo), periodo));
        datas->addWidget(e);
        QLineEdit* alvo = e;
        // editingFinished comes when the field is left or Enter is pressed, so the period is not
        // loaded again at each keystroke.
        ui::connectGuarded(e, &QLineEdit::editingFinished, this, [this, alvo] { PeriodoChange(alvo); });
    };
    data(Ini, "Ini", "De :");
    data(Fim, "Fim", "Ate:");
    topo->addWidget(periodo);
}

void TFrmBaixaCheque::MontaPainel() {
    PainelCheque = new QGroupBox(this);
    PainelCheque->setObjectName(QStringLiteral("PainelCheque"));
    auto* grade = new QGridLayout(PainelCheque);
    // Creates the editors from kCamposPainel inside this grid. It has to run before Campo is used
    // and before rowCount and columnCount are read below.
    campos_ = std::make_unique<pos::TCamposCheque>(kCamposPainel, PainelCheque, grade, 6, nullptr);
    // The value is typed here, unlike in the sale's cheque entry.
    QLineEdit* valor = Campo(QStringLiteral("VALOR"));
    valor->setEnabled(true);
    InstalaFiltroDecimal(valor);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), PainelCheque);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"), PainelCheque);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    botoes->addWidget(Cancelar);
    botoes->addWidget(Confirmar);
    // rowCount() is the first row after the editors, so the buttons land under them and span the
    // full width, however many fields the list holds.
    grade->addLayout(botoes, grade->rowCount(), 0, 1, grade->columnCount());
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] { CancelarClick(); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    PainelCheque->hide();
}

void TFrmBaixaCheque::MontaGrade() {
    GridCheques = new QTableView(this);
    GridCheques->setObjectName(QStringLiteral("GridCheques"));
    GridCheques->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridCheques->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridCheques->setSelectionMode(QAbstractItemView::SingleSelection);
    modelo_ = new ui::ResultModel(this);
    modelo_->setColumns(kColunasGrade);
    // The view works on the proxy, while the rest of the window reads fields from modelo_. Both
    // use the same row numbers, but an index given to the view has to come from the proxy.
    GridCheques->setModel(new TCoresCheques(modelo_, this));
    GridCheques->verticalHeader()->hide();
    // setModel gives the view a new selection model, so this connection has to follow it; setting
    // another model later would need the connection made again.
    ui::connectGuarded(GridCheques->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this] { LinhaMudou(); });
}

QLineEdit* TFrmBaixaCheque::Campo(const QString& coluna) const {
    return campos_->Campo(coluna);
}

void TFrmBaixaCheque::showEvent(QShowEvent* e) {
    TJanelaCatalogo::showEvent(e);
    // A window can be shown more than once. Only the first show maximises it and sets the dates,
    // so a later one keeps the period the operator chose.
    if (mostrado_)
        return;
    mostrado_ = true;
    ui::guarded([&] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->showMaximized();
        else
            setWindowState(windowState() | Qt::WindowMaximized);
        // Both dates today, which gathers today's cheques.
        const QString hoje = formatDate(Clock::today());
        // setText does not emit editingFinished, so nothing is loaded while the dates are filled.
        // The explicit PeriodoChange then loads once, with both dates in place.
        Ini->setText(hoje);
        Fim->setText(hoje);
        PeriodoChange(Fim);
    });
}

void TFrmBaixaCheque::closeEvent(QCloseEvent* e) {
    // The flag is set before the drop, so a repeated close event does not try to drop the table a
    // second time.
    if (!fechado_) {
        fechado_ = true;
        ui::guarded([&] { DropTabelaCheques(conexao(), tabela_); });
    }
    TJanelaCatalogo::closeEvent(e);
}

// Gives a date only when the field holds a valid one; an empty field and an invalid date both come
// back as nothing. PeriodoChange needs to tell those two apart and therefore tests for emptiness
// itself.
std::optional<QDate> TFrmBaixaCheque::Data(const QLineEdit* e) const {
    if (QString(e->text()).remove(u'/').trimmed().isEmpty())
        return std::nullopt;
    const auto d = parseScreenDate(e->text());
    return d && d->isValid() ? d : std::nullopt;
}

// An empty date stays empty and stops the load, whereas an invalid one is replaced by today. With
// "De" filled and "Ate" empty, the rows already shown remain until the second date is given.
void TFrmBaixaCheque::PeriodoChange(QLineEdit* data) {
    if (!QString(data->text()).remove(u'/').trimmed().isEmpty() && !Data(data))
        data->setText(formatDate(Clock::today()));
    const auto de = Data(Ini), ate = Data(Fim);
    if (!de || !ate)
        return;
    // Fills the work table before Mostra reads it. The searched number is dropped in between,
    // otherwise Mostra would go on showing that cheque instead of the new period.
    CarregaPeriodoCheques(conexao(), tabela_, *de, *ate);
    numeroPesquisado_.reset();
    Mostra();
}

void TFrmBaixaCheque::Mostra(std::optional<qint64> pk) {
    // Taken before the result is replaced, as the new result may leave the grid without a current
    // row.
    const int antes = GridCheques->currentIndex().row();
    if (numeroPesquisado_)
        modelo_->setResult(ChequesNumero(conexao(), tabela_, *numeroPesquisado_));
    else if (const auto de = Data(Ini), ate = Data(Fim); de && ate)
        modelo_->setResult(ChequesPeriodo(conexao(), tabela_, *de, *ate));
    else
        modelo_->clear();
    int linha = -1;
    const int f = modelo_->fieldIndex(QStringLiteral("pk"));
    // Without a pk, or without that field in the result, the loop does not run and linha stays -1,
    // which leads to the choice by position below.
    for (int i = 0; pk && f >= 0 && i < modelo_->rowCount(); ++i)
        if (modelo_->integer(i, f) == pk)
            linha = i;
    // Stays near the old position when the wanted row is not there. With the last of five rows
    // deleted, antes is 4 and rowCount is 4, so qBound(0, 4, 3) gives 3, the new last row; with no
    // earlier row, -1 becomes 0.
    if (linha < 0 && modelo_->rowCount() > 0)
        linha = qBound(0, antes, modelo_->rowCount() - 1);
    if (linha >= 0)
        GridCheques->setCurrentIndex(GridCheques->model()->index(linha, 0));
    // Called directly because currentRowChanged is emitted only when the current row changes.
    // After clearing a cheque the row may be the same with a new baixa, and an empty result has no
    // row at all; the buttons must follow in both cases.
    LinhaMudou();
}

// Joins the grid's current row with a field of the result by name. No row, a row outside the
// result and an unknown field all give an empty string, so callers treat empty as "nothing to act
// on".
QString TFrmBaixaCheque::Atual(const QString& coluna) const {
    const int linha = GridCheques->currentIndex().row();
    const int f = modelo_->fieldIndex(coluna);
    if (linha < 0 || linha >= modelo_->rowCount() || f < 0)
        return {};
    return modelo_->text(linha, f).trimmed();
}

// Key of the row in the work table, not of the registered cheque, which is pk_cheque. Nothing
// comes back when no row is current, and the action methods stop there.
std::optional<qint64> TFrmBaixaCheque::ChaveAtual() const {
    const QString pk = Atual(QStringLiteral("pk"));
    if (pk.isEmpty())
        return std::nullopt;
    return pk.toLongLong();
}

// Derives the buttons from the current row. A row with baixa "S" and no pk_cheque enables estorno
// alone; one not cleared and with a pk_cheque enables Baixa, excluir and alterar. The status bar
// keeps its last message when there is no row or no text for its origin.
void TFrmBaixaCheque::LinhaMudou() {
    const bool linha = ChaveAtual().has_value();
    const bool baixado = Atual(QStringLiteral("baixa")) == u"S";
    Baixa->setEnabled(linha && !baixado);
    estorno->setEnabled(linha && baixado);
    const bool cadastrado = !Atual(QStringLiteral("pk_cheque")).isEmpty();
    excluir->setEnabled(cadastrado);
    alterar->setEnabled(cadastrado);
    if (!linha)
        return;
    if (const auto texto = TextoOrigemCheque(Atual(QStringLiteral("tipo")), Atual(QStringLiteral("numero")),
                                             Atual(QStringLiteral("pk_cheque"))))
        StatusBar1->showMessage(*texto);
}

void TFrmBaixaCheque::BaixaClick() {
    const auto pk = ChaveAtual();
    if (!pk || !Pergunta(QStringLiteral("Deseja realmente dar baixa no cheque?")))
        return;
    // The clearing date is today, whatever period is shown. The pk read before the question is
    // handed to Mostra so that the same cheque stays selected.
    BaixaCheque(conexao(), tabela_, *pk, Clock::today());
    Mostra(pk);
}

void TFrmBaixaCheque::estornoClick() {
    const auto pk = ChaveAtual();
    if (!pk || !Pergunta(QStringLiteral("Deseja realmente estornar a baixa?")))
        return;
    EstornaCheque(conexao(), tabela_, *pk);
    Mostra(pk);
}

void TFrmBaixaCheque::PesquisarClick() {
    const auto numero = PesquisaCheque();
    if (!numero)
        return;
    // Only the choice is stored; the work table is not loaded again and the dates keep their text.
    // The grid shows this number until PeriodoChange runs with two valid dates.
    numeroPesquisado_ = numero;
    Mostra();
}

// The two flags are separate because registering a new cheque locks the buttons and the grid,
// while altering shows the panel and leaves them usable.
void TFrmBaixaCheque::MostraPainel(bool mostra, bool bloqueia) {
    PainelCheque->setVisible(mostra);
    PainelTopo->setEnabled(!bloqueia);
    GridCheques->setEnabled(!bloqueia);
}

void TFrmBaixaCheque::incluirClick() {
    incluir_alterar = 1;
    // Both keys are emptied so that nothing of an earlier alteration remains when a new cheque is
    // confirmed.
    pkChequeEditado_.reset();
    pkTrabalhoEditado_.reset();
    for (QLineEdit* e : PainelCheque->findChildren<QLineEdit*>())
        e->clear();
    MostraPainel(true, true);
    Campo(QStringLiteral("COMP"))->setFocus();
}

void TFrmBaixaCheque::alterarClick() {
    // LinhaMudou enables estorno exactly when the current row is cleared, so the button's state
    // serves here as the test for a cleared cheque.
    if (estorno->isEnabled()) {
        Alerta(QStringLiteral("Impossivel Alterar - Cheque já Baixado"));
        return;
    }
    const auto pk = ChaveAtual();
    const QString cheque = Atual(QStringLiteral("pk_cheque"));
    if (!pk || cheque.isEmpty())
        return;
    // The panel is filled from the registered cheque itself rather than from the work row. If that
    // record is no longer there, the operator is told to load the period again.
    const db::Result r = conexao().exec(QStringLiteral("SELECT * FROM cheque WHERE pk = :pPk"),
                                        {{QStringLiteral("pPk"), cheque.toLongLong()}});
    if (r.rows() == 0) {
        Alerta(QStringLiteral("O cheque não foi encontrado: carregue o período novamente."));
        return;
    }
    incluir_alterar = 2;
    // Both keys are stored now because the grid stays enabled during an alteration: the operator
    // may move to another row, and confirming must still save the cheque that was opened.
    pkChequeEditado_ = cheque.toLongLong();
    pkTrabalhoEditado_ = pk;
    campos_->Carrega(r, 0, false);
    MostraPainel(true, false);
    Campo(QStringLiteral("COMP"))->setFocus();
}

void TFrmBaixaCheque::ConfirmarClick() {
    // The due date is the one field required here. Checking it first leaves the panel open with
    // everything typed and puts the cursor where it is needed.
    if (!campos_->Data(QStringLiteral("VENCIMENTO")).isValid()) {
        Alerta(QStringLiteral("Preencha o Vencimento!"));
        Campo(QStringLiteral("VENCIMENTO"))->setFocus();
        return;
    }
    DadosCheque dados;
    // Walks the same list that built the panel, so a field added there is saved as well. Keys are
    // the column names in lower case, "NUMERO_BANCO" becoming "numero_banco".
    for (const TCampoCheque& k : kCamposPainel)
        dados.append({QString::fromLatin1(k.coluna).toLower(), Valor(*campos_, k)});
    const bool alterando = incluir_alterar == 2;
    // Empty keys stand for a new cheque. If this call throws, the lines after it do not run, so
    // the panel stays open in its current mode. The returned key lets Mostra select the row when
    // it is among those shown.
    const qint64 novo = GravaChequeCadastrado(conexao(), tabela_, dados,
                                              alterando ? pkChequeEditado_ : std::optional<qint64>(),
                                              alterando ? pkTrabalhoEditado_ : std::optional<qint64>());
    incluir_alterar = 0;
    MostraPainel(false, false);
    Mostra(novo);
}

// Writes nothing and leaves the stored keys as they are; incluirClick empties them and
// alterarClick replaces them before the next confirmation.
void TFrmBaixaCheque::CancelarClick() {
    incluir_alterar = 0;
    MostraPainel(false, false);
}

void TFrmBaixaCheque::excluirClick() {
    const auto pk = ChaveAtual();
    const QString cheque = Atual(QStringLiteral("pk_cheque"));
    if (!pk || cheque.isEmpty())
        return;
    // Refused before the question is asked: a cleared cheque must have its clearing reversed
    // first.
    if (Atual(QStringLiteral("baixa")) == u"S") {
        Alerta(QStringLiteral("Impossivel Excluir - Cheque já Baixado!"));
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir esse Cheque?")))
        return;
    // Takes both keys, the work row's and the registered cheque's. Mostra then gets no pk, since
    // the row is gone, and selects by position.
    ExcluiChequeCadastrado(conexao(), tabela_, *pk, cheque.toLongLong());
    Mostra();
    Aviso(QStringLiteral("Cheque Excluído!"));
}
