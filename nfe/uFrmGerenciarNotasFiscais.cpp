/*
 * Lists the rows of nota1 for a period, a number or a client name, and runs actions on the current
 * or selected ones. Every fill goes through Carrega, which replaces the model's rows, makes the
 * first one current and ends in LinhaMudou, where the current row's state decides which buttons
 * are enabled. Most actions are functions installed in nfe::AcoesGerenciadorNFe; they receive a
 * context with the connection, the window and a callback that reloads the list. DefineTransmitir
 * only leaves a flag, taken up by a later LinhaMudou on a row reported as pending. The flags
 * transmitindo, imprimindo and carregando_ keep these paths from nesting.
 */
#include "nfe/uFrmGerenciarNotasFiscais.h"

#include "nfe/DelegadoAcoesNFe.h"

#include "platform/core/Failure.h"
#include "platform/db/ReusedStatements.h"
#include "platform/ui/Guard.h"
#include "shell/DelegadoMoeda.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace tulvar;
using nfe::BotaoNFe;

// Points to the window built last. The constructor sets it and the destructor clears it, so it is
// null while no window exists.
TFrmGerenciarNFE* FrmGerenciarNFE = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The columns the list shows and the state columns its buttons need; never the documents.
const char* const kColunas =
    "numero, loja, emissao, natureza, codigo_cliente, nome_cliente, valor_nota, status, "
    "cstat, recibo_nfe, cancela, inutilizado, chave_nfe, protocolo_nfe, nome_arquivo";

// The current cell is always moved to this column, whichever cell of the row was taken.
constexpr int kAcoes = nfe::TModeloListaNFe::kColunaAcoes;

// Ties an enum value to a button's object name and caption. The object name need not resemble the
// caption: "Transmitir" is named "abandonar".
struct Legenda {
    BotaoNFe botao;
    const char* nome;
    const char* texto;
};
// The order here is the order on screen only; the action follows from `botao`. With "Emitir" in
// the first cell and six cells a row, the first five entries complete the top row and the other
// five fill the second.
const Legenda kBotoes[] = {
    {BotaoNFe::Transmitir, "abandonar", "Transmitir"},
    {BotaoNFe::ConsultaSefaz, "BtnConsultar", "Consulta Sefaz"},
    {BotaoNFe::ImprimirDanfe, "Imprimir", "Imprimir Danfe"},
    {BotaoNFe::PreVisualizarDanfe, "salvar", "&Pré Visualizar Danfe"},
    {BotaoNFe::SalvarPdf, "alterar", "Salvar PDF"},
    {BotaoNFe::ExportarXml, "btnGerarXML", "Exportar XML"},
    {BotaoNFe::CancelarNFe, "cancelar", "Cancelar NFE"},
    {BotaoNFe::InutilizarFaixa, "InutilizarNumeracao", "Inutilizar Faixa de Numeração"},
    {BotaoNFe::ImprimirCancelamento, "BtnImprimirCancelamento", "Imprimir Cancelamento"},
    {BotaoNFe::CartaCorrecao, "cxButton2", "Carta de Correção da NFe"},
};

// Whether the work that supplies a button has installed it.
bool Instalado(BotaoNFe b) {
    // Read on each call, so an action installed after the window was built enables its button at
    // the next LinhaMudou.
    const nfe::TAcoesGerenciadorNFe& x = nfe::AcoesGerenciadorNFe();
    switch (b) {
    case BotaoNFe::Transmitir:
        // Transmission is done by this window's own abandonarClick, so it depends on no installed
        // function.
        return true;
    case BotaoNFe::ConsultaSefaz:
        return bool(x.consultaSefaz);
    case BotaoNFe::ImprimirDanfe:
        return bool(x.imprimirDanfe);
    case BotaoNFe::PreVisualizarDanfe:
        return bool(x.preVisualizarDanfe);
    case BotaoNFe::SalvarPdf:
        return bool(x.salvarPdf);
    case BotaoNFe::ExportarXml:
        return bool(x.exportarXml);
    case BotaoNFe::CancelarNFe:
        return bool(x.cancelarNFe);
    case BotaoNFe::InutilizarFaixa:
        return bool(x.inutilizarFaixa);
    case BotaoNFe::ImprimirCancelamento:
        return bool(x.imprimirCancelamento);
    case BotaoNFe::CartaCorrecao:
        return bool(x.cartaCorrecao);
    }
    return false;
}
} // namespace

// The connection is kept by reference and must outlive the window; the environment is moved in and
// owned.
TFrmGerenciarNFE::TFrmGerenciarNFE(db::Connection& c, TAmbienteGerenciadorNFe a, QWidget* parent)
    : QWidget(parent), c_(c), a_(std::move(a)) {
    setObjectName(S("FrmGerenciarNFE"));
    setWindowTitle(S("Gerenciamento de Notas Fiscais"));
    // The environment's own station replaces whatever the transmission input carried.
    a_.transmissao.estacao = a_.estacao;
    MontaJanela();
    // Registered after MontaJanela, because the manager interface uses the grid and the model
    // without testing them for null.
    FrmGerenciarNFE = this;
    nfe::DefineGerenciadorNFe(this);
}

TFrmGerenciarNFE::~TFrmGerenciarNFE() {
    // A second window may have registered itself since; its registration must survive the end of
    // this one, so each pointer is cleared only if it still refers to this object.
    if (FrmGerenciarNFE == this)
        FrmGerenciarNFE = nullptr;
    if (&nfe::GerenciadorNFe() == this)
        nfe::DefineGerenciadorNFe(nullptr);
}

// Builds the widgets and then connects them. The order matters: the header goes in before its
// settings, the model before the selection signal, and the overlay of MontaAcoes before the
// signals that move it.
void TFrmGerenciarNFE::MontaJanela() {
    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    de = new QDateEdit(this);
    ate = new QDateEdit(this);
    for (QDateEdit* d : {de, ate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(S("dd/MM/yyyy"));
    }
    de->setObjectName(S("de"));
    ate->setObjectName(S("ate"));
    filtros->addWidget(new QLabel(S("Mostrar Notas do Periodo"), this));
    filtros->addWidget(new QLabel(S("De:"), this));
    filtros->addWidget(de);
    filtros->addWidget(new QLabel(S("Ate:"), this));
    filtros->addWidget(ate);
    pesquisapor = new QComboBox(this);
    pesquisapor->setObjectName(S("pesquisapor"));
    pesquisapor->addItems({S("Número"), S("Cliente")});
    BuscarNfe = new QLineEdit(this);
    BuscarNfe->setObjectName(S("BuscarNfe"));
    BtnBuscarNFE = new QPushButton(S("Buscar"), this);
    BtnBuscarNFE->setObjectName(S("BtnBuscarNFE"));
    filtros->addWidget(new QLabel(S("Pesquisar Por:"), this));
    filtros->addWidget(pesquisapor);
    filtros->addWidget(new QLabel(S("Valor Da Pesquisa:"), this));
    filtros->addWidget(BuscarNfe, 1);
    filtros->addWidget(BtnBuscarNFE);
    raiz->addLayout(filtros);

    grade = new QTableView(this);
    grade->setObjectName(S("grade"));
    // Installed before the resize modes and the sectionResized connection below, which belong to
    // the header object and would be lost with a later replacement.
    grade->setHorizontalHeader(new nfe::TCabecalhoListaNFe(grade));
    modelo = new nfe::TModeloListaNFe(grade);
    grade->setModel(modelo);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid instead of walking through its cells.
    grade->setTabKeyNavigation(false);
    grade->horizontalHeader()->setSectionsClickable(false);
    // Column 4 takes the spare width, so cells shift when the viewport changes size; eventFilter
    // moves the overlay along.
    grade->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grade->setItemDelegateForColumn(6, new TDelegadoMoeda(grade));
    // The delegate reports a click by row and button index and asks which buttons are installed.
    // Its callback is no signal, so it goes through ui::guarded by hand.
    grade->setItemDelegateForColumn(
        kAcoes, new nfe::TDelegadoAcoesNFe(
                    [this](int linha, int botao) { ui::guarded(this, [&] { AcionaAcao(linha, botao); }); },
                    [this](int botao) { return AcaoInstalada(botao); }, grade));
    {
        // The column is exactly as wide as its four buttons. MontaAcoes takes its widths from the
        // same function, so the real buttons cover the painted ones.
        int largura = 0;
        for (int b = 0; b < 4; ++b)
            largura += nfe::TDelegadoAcoesNFe::LarguraBotao(grade->fontMetrics(), b);
        grade->horizontalHeader()->setSectionResizeMode(kAcoes, QHeaderView::Fixed);
        grade->setColumnWidth(kAcoes, largura);
    }
    // Two objects are watched: the grid receives the focus, its viewport the resize and paint
    // events.
    grade->installEventFilter(this);
    grade->viewport()->installEventFilter(this);
    raiz->addWidget(grade, 1);
    MontaAcoes();
    for (QScrollBar* barra : {grade->verticalScrollBar(), grade->horizontalScrollBar()})
        ui::connectGuarded(barra, &QScrollBar::valueChanged, this, [this] { PosicionaAcoes(); });
    for (QHeaderView* cab : {grade->horizontalHeader(), grade->verticalHeader()})
        ui::connectGuarded(cab, &QHeaderView::sectionResized, this, [this] { PosicionaAcoes(); });

    aguarde = new QLabel(S("Aguarde Transmitindo..."), this);
    aguarde->setObjectName(S("aguarde"));
    aguarde->setAlignment(Qt::AlignCenter);
    aguarde->hide();
    raiz->addWidget(aguarde);

    auto* barra = new QGridLayout;
    incluir = new QPushButton(S("Emitir"), this);
    incluir->setObjectName(S("incluir"));
    barra->addWidget(incluir, 0, 0);
    // Cell 0 belongs to "Emitir". The fifth entry lands on row 0, column 5, and the sixth on row
    // 1, column 0.
    int i = 1;
    for (const Legenda& l : kBotoes) {
        auto* b = new QPushButton(S(l.texto), this);
        b->setObjectName(S(l.nome));
        // Stored by enum value and not by position in kBotoes, since LinhaMudou looks the buttons
        // up that way.
        botoes[size_t(l.botao)] = b;
        barra->addWidget(b, i / 6, i % 6);
        ++i;
        ui::connectGuarded(b, &QPushButton::clicked, this, [this, bt = l.botao] { Executa(bt); });
    }
    raiz->addLayout(barra);

    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] {
        if (a_.emitir)
            a_.emitir();
    });
    ui::connectGuarded(de, &QDateEdit::dateChanged, this, [this] { CarregaPeriodo(); });
    ui::connectGuarded(ate, &QDateEdit::dateChanged, this, [this] { CarregaPeriodo(); });
    // Index 0 searches by number and accepts digits only; a name takes any text. The field is
    // emptied first, so a name never stays behind under the digits rule.
    ui::connectGuarded(pesquisapor, &QComboBox::currentIndexChanged, this, [this](int i) {
        BuscarNfe->clear();
        BuscarNfe->setValidator(
            i == 0 ? new QRegularExpressionValidator(QRegularExpression(S("\\d*")), BuscarNfe) : nullptr);
    });
    // The signal above comes only on a change, so the validator of the initial choice is set by
    // hand.
    BuscarNfe->setValidator(new QRegularExpressionValidator(QRegularExpression(S("\\d*")), BuscarNfe));
    // textEdited comes from the user's typing and not from setText, so the rewrite does not call
    // this again. setText moves the cursor to the end, hence the saved position: a letter typed in
    // mid-word leaves the cursor beside it.
    ui::connectGuarded(BuscarNfe, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int p = BuscarNfe->cursorPosition();
            BuscarNfe->setText(t.toUpper());
            BuscarNfe->setCursorPosition(p);
        }
    });
    ui::connectGuarded(BtnBuscarNFE, &QPushButton::clicked, this, [this] { BtnBuscarNFEClick(); });
    // setModel creates the selection model, so this connection has to come after it.
    ui::connectGuarded(grade->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& atual) {
                           // Any cell taken moves to the row's "Ações", so that its buttons answer.
                           if (atual.isValid() && atual.column() != kAcoes) {
                               // Raises currentChanged again, now for the right column, and that
                               // inner call does the work. NoUpdate leaves the selected rows as
                               // they are.
                               grade->selectionModel()->setCurrentIndex(modelo->index(atual.row(), kAcoes),
                                                                        QItemSelectionModel::NoUpdate);
                               return;
                           }
                           EditaAcoes(atual.isValid() ? atual.row() : -1);
                           // A move within the same row changes no button state. During a load the
                           // row is only recorded, because Carrega calls LinhaMudou itself at the
                           // end.
                           if (atual.row() != linhaAtual_) {
                               linhaAtual_ = atual.row();
                               if (!carregando_)
                                   LinhaMudou();
                           }
                       });
    ui::connectGuarded(grade, &QTableView::doubleClicked, this, [this] { EditarNota(); });
}

// Only the first show loads the list. The flag is set before the window is maximised, so a show
// event raised by that does not load it twice.
void TFrmGerenciarNFE::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mostrada_)
        return;
    mostrada_ = true;
    // Maximised in the main window's area (or on its own when it has no frame around it).
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
    else
        setWindowState(windowState() | Qt::WindowMaximized);
    ui::guarded(this, [this] { FormShow(); });
}

// Prepares the first view: component settings, then the period, then the list. A failure in the
// settings is reported but does not stop the list from loading.
void TFrmGerenciarNFE::FormShow() {
    if (a_.configuraComponente) {
        try {
            a_.configuraComponente();
        } catch (const Failure&) {
            Alerta(S("Não Foi Possivel Localizar o Certificado na Sua Maquina, Verifique se o Mesmo "
                     "Encontra-se Instalado Corretamente"),
                   S("ERRO!"));
        }
    }
    const QDate hoje = a_.hoje ? a_.hoje() : QDate::currentDate();
    {
        // Without the blockers each setDate would run a query of its own; the single load follows
        // below. With today at 20/03 the period runs from 05/03 to 20/03.
        const QSignalBlocker b1(de), b2(ate);
        de->setDate(hoje.addDays(-15));
        ate->setDate(hoje);
    }
    CarregaPeriodo();
    // The focus does not stay on the grid: eventFilter passes it to the row's first button.
    grade->setFocus();
}

// Gets the keys that the focused child did not consume. Enter moves to the next field like Tab,
// except while the grid itself holds the focus.
void TFrmGerenciarNFE::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != grade) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Both dates are included. The search field plays no part here, so this also replaces the result
// of a search.
void TFrmGerenciarNFE::CarregaPeriodo() {
    Carrega(S("emissao between :dDe and :dAte"), {{S("dDe"), de->date()}, {S("dAte"), ate->date()}});
}

// The search ignores the period. An empty value gives an empty list, not the whole table.
void TFrmGerenciarNFE::BtnBuscarNFEClick() {
    const QString valor = BuscarNfe->text().trimmed();
    if (valor.isEmpty()) {
        Carrega(S("false"), {});
        return;
    }
    // A number must match exactly; a name may match anywhere, so "silva" is looked for as
    // "%SILVA%".
    if (pesquisapor->currentIndex() == 0)
        Carrega(S("numero = :nNum"), {{S("nNum"), valor.toLongLong()}});
    else
        Carrega(S("nome_cliente like :pNome"), {{S("pNome"), QString(S("%") + valor.toUpper() + S("%"))}});
}

// The condition "numero = :nNum" with the filter on gives "where numero = :nNum and loja = :wLoja
// order by numero". The filter is joined with "and", so a condition holding an "or" needs its own
// parentheses.
QString SqlListaNFe(const QString& condicao, bool filtroLoja) {
    return S("select %1 from nota1 where %2%3 order by numero")
        .arg(S(kColunas), condicao, filtroLoja ? S(" and loja = :wLoja") : QString());
}

// Runs the statement before touching the grid, so if it throws, the list on screen stays as it
// was.
void TFrmGerenciarNFE::Carrega(const QString& condicao, const db::Params& p) {
    db::Params params = p;
    const QString sql = SqlListaNFe(condicao, a_.filtroLoja);
    // Must follow the same flag as SqlListaNFe: the value is bound exactly when the text contains
    // :wLoja.
    if (a_.filtroLoja)
        params.append({S("wLoja"), a_.loja});
    // The list is filled again at every change of the period or the search: its text is kept
    // prepared from the second time on.
    std::optional<db::ReusedStatements> reuso;
    // Reuse is asked for outside a transaction only, and the reset right after exec limits it to
    // this one statement.
    if (!c_.inTransaction())
        reuso.emplace(c_, db::ReusedStatements::Quando::NaRepeticao);
    db::Result r = c_.exec(sql, params);
    reuso.reset();
    // Noted before the refill, which can hide the focused button and so lose the focus.
    const bool foco = grade->hasFocus() || grade->isAncestorOf(QApplication::focusWidget());
    carregando_ = true;
    // A paint or scroll during the refill then hides the overlay instead of placing it by a row of
    // the old list.
    linhaAcoes_ = -1;
    QFont negrito = grade->font();
    negrito.setBold(true);
    modelo->Preenche(std::move(r), negrito);
    // Forgets the old row, so that after an empty result the next current row counts as a change.
    linhaAtual_ = -1;
    // With rows, currentChanged leads to EditaAcoes; an empty list has no cell to set, so it is
    // called directly.
    if (modelo->rowCount() > 0)
        grade->setCurrentIndex(modelo->index(0, kAcoes));
    else
        EditaAcoes(-1);
    carregando_ = false;
    // The grid's focus is its current row's first button: when that already holds it, taking it
    // away and giving it back would only send the focus out and in again.
    if (foco && (!PrimeiraAcao() || QApplication::focusWidget() != PrimeiraAcao()))
        grade->setFocus();
    // Runs for an empty list too, to disable the buttons that need a note.
    LinhaMudou();
}

// The current row's "Ações" cell in edit mode: one set of real buttons laid over it, following the
// row; the other rows' buttons are painted.
void TFrmGerenciarNFE::EditaAcoes(int linha) {
    linhaAcoes_ = linha;
    // Asked again for each row, so newly installed actions are picked up.
    for (int i = 0; i < int(botoesAcoes_.size()); ++i)
        botoesAcoes_[size_t(i)]->setEnabled(AcaoInstalada(i));
    PosicionaAcoes();
}

// Called from scrolling, resizing and every paint of the viewport, so it touches the overlay only
// when something differs; an unconditional change inside a paint would keep asking for further
// paints.
void TFrmGerenciarNFE::PosicionaAcoes() {
    if (linhaAcoes_ < 0 || linhaAcoes_ >= modelo->rowCount()) {
        acoes->hide();
        return;
    }
    // The overlay is a child of the viewport and visualRect uses viewport coordinates, so the
    // rectangle needs no conversion.
    const QRect r = grade->visualRect(modelo->index(linhaAcoes_, kAcoes));
    if (acoes->geometry() != r)
        acoes->setGeometry(r);
    if (!acoes->isVisible())
        acoes->show();
}

// Null means that no row is in edit mode; with one, button 0 is always enabled.
QPushButton* TFrmGerenciarNFE::PrimeiraAcao() const {
    if (linhaAcoes_ < 0)
        return nullptr;
    for (QPushButton* b : botoesAcoes_)
        if (b->isEnabled())
            return b;
    return nullptr;
}

void TFrmGerenciarNFE::FocaAcoes(Qt::FocusReason motivo) {
    // Taken by the keyboard, the button shows its focus frame (the style draws it for that only).
    if (motivo != Qt::MouseFocusReason)
        motivo = Qt::TabFocusReason;
    // Without a row nothing takes the focus, and it remains on the grid.
    if (QPushButton* b = PrimeiraAcao())
        b->setFocus(motivo);
}

// The index is the button's place in the cell, shared with botoesAcoes_, the delegate and
// AcionaAcao. Button 0 opens the note through EditarNota and needs no installed function.
bool TFrmGerenciarNFE::AcaoInstalada(int botao) const {
    const nfe::TAcoesGerenciadorNFe& x = nfe::AcoesGerenciadorNFe();
    switch (botao) {
    case 0:
        return true;
    case 1:
        return bool(x.duplicarNota);
    case 2:
        return bool(x.enviarPorEmail);
    case 3:
        return bool(x.gerarDuplicata);
    }
    return false;
}

// Serves painted and real buttons alike. The clicked row is made current first, because the note
// is taken from NotaAtual.
void TFrmGerenciarNFE::AcionaAcao(int linha, int botao) {
    if (linha != grade->currentIndex().row())
        grade->setCurrentIndex(modelo->index(linha, kAcoes));
    if (botao == 0) {
        EditarNota();
        return;
    }
    const nfe::TAcoesGerenciadorNFe& x = nfe::AcoesGerenciadorNFe();
    // Button 0 has already returned, so the last branch stands for button 3.
    const nfe::AcaoNotaNFe& acao = botao == 1   ? x.duplicarNota
                                   : botao == 2 ? x.enviarPorEmail
                                                : x.gerarDuplicata;
    if (const auto n = NotaAtual(); n && acao) {
        nfe::TContextoGerenciadorNFe ctx = Contexto();
        acao(ctx, *n);
    }
}

void TFrmGerenciarNFE::MontaAcoes() {
    acoes = new QWidget(grade->viewport());
    acoes->setObjectName(S("acoes"));
    // An opaque background covers what the cell underneath has painted.
    acoes->setAutoFillBackground(true);
    auto* l = new QHBoxLayout(acoes);
    // Without margins or spacing each real button falls on the place of its painted twin.
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    const QStringList& textos = nfe::TDelegadoAcoesNFe::Textos();
    for (int i = 0; i < int(botoesAcoes_.size()); ++i) {
        auto* b = new QPushButton(textos[i], acoes);
        if (i == 3)
            b->setToolTip(S("Clique aqui para Gerar á Duplicata"));
        b->setFixedWidth(nfe::TDelegadoAcoesNFe::LarguraBotao(grade->fontMetrics(), i));
        // The arrow keys go to the focused button, so each button is watched by eventFilter.
        b->installEventFilter(this);
        l->addWidget(b);
        botoesAcoes_[size_t(i)] = b;
        // The index is fixed for each button but the row is read at the click, as the same four
        // buttons serve every row.
        ui::connectGuarded(b, &QPushButton::clicked, this, [this, i] { AcionaAcao(linhaAcoes_, i); });
    }
    acoes->hide();
}

// The arrows inside the "Ações" buttons: up and down change the row, left and right the button.
bool TFrmGerenciarNFE::eventFilter(QObject* o, QEvent* e) {
    // The grid's focus is its current row's buttons: the "Ações" cell stays in edit mode.
    if (o == grade && e->type() == QEvent::FocusIn) {
        // Returning false lets the grid handle the event as well.
        FocaAcoes(static_cast<QFocusEvent*>(e)->reason());
        return false;
    }
    // Before each paint: a stretched column or a scroll bar coming and going moves the cell
    // without a signal that says so.
    if (o == grade->viewport() && (e->type() == QEvent::Resize || e->type() == QEvent::Paint)) {
        PosicionaAcoes();
        return false;
    }
    auto* b = qobject_cast<QPushButton*>(o);
    if (!b || e->type() != QEvent::KeyPress || !acoes->isAncestorOf(b))
        return QWidget::eventFilter(o, e);
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    const int linha = grade->currentIndex().row();
    if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
        // The overlay follows the row, so the focused button keeps the focus. At the ends the key
        // is swallowed: Up on row 0 gives -1 and moves nothing.
        const int nova = linha + (tecla == Qt::Key_Up ? -1 : 1);
        if (nova >= 0 && nova < modelo->rowCount())
            grade->setCurrentIndex(modelo->index(nova, kAcoes));
        return true;
    }
    if (tecla == Qt::Key_Left || tecla == Qt::Key_Right) {
        const int passo = tecla == Qt::Key_Left ? -1 : 1;
        const int n = int(botoesAcoes_.size());
        // Starts beside the focused button, skips disabled ones and stops at the ends without
        // wrapping. From button 0 with button 1 disabled, Right lands on button 2.
        int i = int(std::find(botoesAcoes_.begin(), botoesAcoes_.end(), b) - botoesAcoes_.begin()) + passo;
        for (; i >= 0 && i < n; i += passo)
            if (botoesAcoes_[size_t(i)]->isEnabled()) {
                botoesAcoes_[size_t(i)]->setFocus(Qt::TabFocusReason);
                break;
            }
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Empty when the grid has no current row, which callers must test for.
std::optional<nfe::TNotaGerenciada> TFrmGerenciarNFE::NotaAtual() const {
    const int l = grade->currentIndex().row();
    if (l < 0 || l >= modelo->rowCount())
        return std::nullopt;
    return nfe::TNotaGerenciada{modelo->Linha(l).numero, modelo->Linha(l).loja};
}

// Rows are sorted because the selection does not promise the list's order. With nothing selected
// the current note stands in, so the result is empty only when there is no current row either.
QList<nfe::TNotaGerenciada> TFrmGerenciarNFE::Selecionadas() const {
    QList<int> linhas;
    for (const QModelIndex& i : grade->selectionModel()->selectedRows())
        linhas.append(i.row());
    std::sort(linhas.begin(), linhas.end());
    QList<nfe::TNotaGerenciada> l;
    for (int i : linhas)
        l.append({modelo->Linha(i).numero, modelo->Linha(i).loja});
    if (l.isEmpty())
        if (const auto n = NotaAtual())
            l.append(*n);
    return l;
}

// Built anew for each action. The callback captures this window, so a context must not be used
// after the window is gone.
nfe::TContextoGerenciadorNFe TFrmGerenciarNFE::Contexto() {
    nfe::TContextoGerenciadorNFe x;
    x.conexao = &c_;
    x.janela = this;
    x.estacao = a_.estacao;
    x.loja = a_.loja;
    x.usuario = a_.transmissao.usuario;
    x.atualizaLista = [this] { AtualizaLista(); };
    return x;
}

// Enables the buttons for the current row, or for a default state when there is none, and then
// starts any pending action. That step comes last because it can reload the list and come back
// here.
void TFrmGerenciarNFE::LinhaMudou() {
    const int l = grade->currentIndex().row();
    nfe::TEstadoNotaNFe n;
    if (l >= 0 && l < modelo->rowCount())
        n = modelo->Estado(l);
    bool pendente = false;
    const nfe::EstadoBotoesNFe e = nfe::BotoesNFe(n, &pendente);
    const bool haNota = l >= 0;
    for (int i = 0; i < nfe::kBotoesNFe; ++i) {
        const auto b = BotaoNFe(i);
        // A button needs an installed action, a state that allows it and a current row.
        // InutilizarFaixa does without the row, since its action receives no note.
        botoes[size_t(i)]->setEnabled(Instalado(b) &&
                                      (e[size_t(i)] && (haNota || b == BotaoNFe::InutilizarFaixa)));
    }
    if (haNota && pendente)
        AcoesPendentes();
}

void TFrmGerenciarNFE::AcoesPendentes() {
    const nfe::TAcoesGerenciadorNFe& x = nfe::AcoesGerenciadorNFe();
    // The flag is dropped before printing, so a reload made by the action does not print again. If
    // no print action is installed, the request simply lapses.
    if (transmitirContingencia && !imprimindo) {
        transmitirContingencia = false;
        if (x.imprimirDanfe) {
            imprimindo = true;
            // Clears the flag on every way out, an exception included.
            struct Fim {
                bool& f;
                ~Fim() { f = false; }
            } fim{imprimindo};
            nfe::TContextoGerenciadorNFe ctx = Contexto();
            x.imprimirDanfe(ctx, Selecionadas());
        }
    }
    // transmitirNFe stays set here and is cleared when abandonarClick ends; until then
    // transmitindo stops a second start.
    if (transmitirNFe && !transmitindo)
        abandonarClick();
}

void TFrmGerenciarNFE::Executa(BotaoNFe b) {
    const nfe::TAcoesGerenciadorNFe& x = nfe::AcoesGerenciadorNFe();
    nfe::TContextoGerenciadorNFe ctx = Contexto();
    const auto n = NotaAtual();
    // For actions on one note: nothing happens without an installed function or a current row.
    const auto uma = [&](const nfe::AcaoNotaNFe& f) {
        if (f && n)
            f(ctx, *n);
    };
    // For actions on several notes, with the fallback to the current one from Selecionadas.
    const auto varias = [&](const nfe::AcaoNotasNFe& f) {
        if (f)
            f(ctx, Selecionadas());
    };
    switch (b) {
    case BotaoNFe::Transmitir:
        abandonarClick();
        return;
    case BotaoNFe::ConsultaSefaz:
        uma(x.consultaSefaz);
        return;
    case BotaoNFe::ImprimirDanfe: {
        // While this is set, AcoesPendentes starts no contingency printing if the action reloads
        // the list.
        imprimindo = true;
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{imprimindo};
        varias(x.imprimirDanfe);
        return;
    }
    case BotaoNFe::PreVisualizarDanfe:
        uma(x.preVisualizarDanfe);
        return;
    case BotaoNFe::SalvarPdf:
        varias(x.salvarPdf);
        return;
    case BotaoNFe::ExportarXml:
        varias(x.exportarXml);
        return;
    case BotaoNFe::CancelarNFe:
        uma(x.cancelarNFe);
        return;
    case BotaoNFe::InutilizarFaixa:
        if (x.inutilizarFaixa)
            x.inutilizarFaixa(ctx);
        return;
    case BotaoNFe::ImprimirCancelamento:
        uma(x.imprimirCancelamento);
        return;
    case BotaoNFe::CartaCorrecao:
        uma(x.cartaCorrecao);
        return;
    }
}

// Transmits the current note, reloads the list and reports the result. Without a note the pending
// request is dropped, so it cannot fall on a later row.
void TFrmGerenciarNFE::abandonarClick() {
    const auto n = NotaAtual();
    if (!n) {
        transmitirNFe = false;
        return;
    }
    transmitindo = true;
    aguarde->show();
    // Draws the label at once instead of waiting for the event loop.
    aguarde->repaint();
    // Restores the state on every way out, including the rethrow below. It lives until the method
    // returns, so the reloads and messages still run with transmitindo set.
    struct Fim {
        TFrmGerenciarNFE* w;
        ~Fim() {
            w->transmitindo = false;
            w->transmitirNFe = false;
            w->aguarde->hide();
        }
    } fim{this};
    nfe::TTransmissaoNFe t;
    try {
        t = nfe::TransmiteNFe(c_, n->numero, n->loja, a_.transmissao);
    } catch (const Failure&) {
        // Reloads after a failure too, so the list shows whatever was stored before it, and then
        // passes the error on.
        AtualizaLista();
        throw;
    }
    AtualizaLista();
    // Only an authorised note goes on to the automatic e-mail.
    switch (t.resultado) {
    case nfe::ResultadoTransmissaoNFe::JaTransmitida:
        Alerta(S("Está Nota já Havia Sido Transmitida, Dados Atualizados Com sucesso!"));
        return;
    case nfe::ResultadoTransmissaoNFe::Denegada:
        Alerta(S("Nota Fiscal Denegada, Está nota não poderá ser impressa nem Cancelada"), S("Denegada"));
        return;
    case nfe::ResultadoTransmissaoNFe::Autorizada:
        break;
    }
    const nfe::TAcoesGerenciadorNFe& x = nfe::AcoesGerenciadorNFe();
    if (x.emailAutomatico && a_.enviarAutomaticamente && a_.enviarAutomaticamente()) {
        try {
            nfe::TContextoGerenciadorNFe ctx = Contexto();
            x.emailAutomatico(ctx, *n);
        } catch (const Failure& f) {
            // Shown in place of the success message; the authorisation already obtained is not
            // touched.
            Erro(S("Ocorreu o Seguinte Erro na Transmissão da nota: ") + f.message());
            return;
        }
    }
    Alerta(S("Nota Fiscal Transmitida com Sucesso"), S("Sucesso"));
}

void TFrmGerenciarNFE::EditarNota() {
    if (const auto n = NotaAtual(); n && a_.abreNota)
        a_.abreNota(n->numero);
}

// Remembers the note by number, since its row may change. If it is no longer in the period, the
// first row stays current.
void TFrmGerenciarNFE::AtualizaLista() {
    const auto n = NotaAtual();
    CarregaPeriodo();
    if (n)
        LocalizaNota(n->numero);
}

void TFrmGerenciarNFE::LocalizaNota(qint64 numero) {
    const int i = modelo->Procura(numero);
    if (i < 0)
        return;
    // Setting the same row again raises no currentChanged, so the buttons and pending flags are
    // brought up to date directly.
    if (grade->currentIndex().row() == i)
        LinhaMudou();
    else
        grade->setCurrentIndex(modelo->index(i, kAcoes));
}

// Starts nothing itself: true requests contingency printing, false a transmission.
void TFrmGerenciarNFE::DefineTransmitir(bool contingencia) {
    (contingencia ? transmitirContingencia : transmitirNFe) = true;
}

// On the first show the list is loaded inside show(), which may already have used up a flag; the
// test below therefore comes after it.
void TFrmGerenciarNFE::Mostra() {
    show();
    raise();
    activateWindow();
    // The grid takes the located note as its focused row once the window is back: the pending
    // action of the flag the editor just set runs then.
    if (transmitirNFe || transmitirContingencia)
        LinhaMudou();
}
