/*
 * Lists the notes included in a period and lets the user send a manifestation for the focused one,
 * download its XML, import a note from a file or ask the distribution service for new ones. The
 * current row of cxGrid1 drives the window: a change of row fills the upper fields and reloads the
 * events grid. Consulting, transmitting and importing end in ListarNotasPeriodo, which reads the
 * notes again and restores the focused row. The company data and the service client come from
 * contexto_ at the time of each operation, so failures surface there and not when the window
 * opens.
 */
#include "fiscal/uFrmManifestacaoDestinatario.h"

#include "nfe/ConexaoNFe.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ResultModel.h"
#include "shell/BotaoOcupado.h"
#include "shell/ModeloApresentado.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

// The destructor resets this pointer when it refers to the window being destroyed, so code that
// uses it must expect null.
TFrmManifestoDestinatario* FrmManifestoDestinatario = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kPagina = 200;

// The order here is the order on screen. The "pk" field stands under the download heading, where
// TDelegadoDownload draws a button.
const QList<ui::ResultModel::Column> kColunasNotas = {
    {S("emissao"), S("Emissão")},
    {S("numero"), S("Número")},
    {S("total_nota"), S("VALOR DA NOTA")},
    {S("cpf_cnpj"), S("CPF/CNPJ")},
    {S("razao_social"), S("Razão Social")},
    {S("tipo_operacao"), S("TIPO")},
    {S("status_nfe"), S("Situação da NFe")},
    {S("status_manifestacao"), S("Situação da Manifestação")},
    {S("protocolo"), S("PROTOCOLO")},
    {S("pk"), S("Download do XML")},
    {S("forma_inclusao"), S("INCLUÍDA")},
    {S("data_inclusao"), S("DATA INCLUSÃO")},
};
// Zero-based position of "pk" in kColunasNotas, which must follow any column added or moved before
// it. Both the button's delegate and the Space key in eventFilter depend on it.
constexpr int kColunaDownload = 9;

const QList<ui::ResultModel::Column> kColunasEventos = {
    {S("chave_nfe"), S("CHAVE DA NFE")},
    {S("data_evento"), S("DATA DO EVENTO")},
    {S("protocolo"), S("PROTOCOLO")},
    {S("sequencia"), S("SEQUENCIA")},
    {S("status_manifestacao"), S("SITUAÇÃO DA MANIFESTAÇÃO")},
};

// The column's button, drawn in every row; a click on it (or Space on its cell) asks for the row.
class TDelegadoDownload : public QStyledItemDelegate {
public:
    TDelegadoDownload(QObject* pai, std::function<void(int)> clique)
        : QStyledItemDelegate(pai), clique_(std::move(clique)) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QStyledItemDelegate::paint(p, o, QModelIndex());
        // The button is only painted and no widget exists for it, so clicks have to be recognised
        // in editorEvent.
        QStyleOptionButton b;
        b.rect = o.rect.adjusted(2, 2, -2, -2);
        b.text = S("Download");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        (void)i;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &b, p);
    }
    // Qt offers mouse events to the delegate before it looks at the edit triggers, so this works
    // although the grid allows no editing. Acting on the release inside the cell gives one call
    // per click, with the row taken from the index and not from the focused row.
    bool editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& o,
                     const QModelIndex& i) override {
        if (e->type() == QEvent::MouseButtonRelease &&
            o.rect.contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
            const int linha = i.row();
            ui::guarded([&] { clique_(linha); });
            return true;
        }
        return false;
    }

private:
    std::function<void(int)> clique_;
};

// Makes a field that only code fills: it cannot be edited and Tab passes over it.
QLineEdit* Exibicao(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(S(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

// The functions hold a QPointer, which becomes null when the main window is destroyed, so a late
// call throws a Failure with a message instead of using a dead window. The settings are read at
// each call, so a change made while this window is open takes effect in the next operation.
TContextoManifesto ContextoManifesto(TFrmMenu& menu) {
    const QPointer<TFrmMenu> m(&menu);
    TContextoManifesto c;
    c.empresa = [m] {
        if (!m)
            throw Failure(S("A janela principal foi fechada."));
        return manifesto::EmpresaManifesto(m->ParametrosNFE.text(S("emitente_cnpj")),
                                           m->ParametrosNFE.text(S("emitente_uf")));
    };
    c.cliente = [m] {
        if (!m)
            throw Failure(S("A janela principal foi fechada."));
        return nfe::ConexaoNFe55(*m).cliente();
    };
    return c;
}

// Returns the background first and the text colour second. The state is compared with entries 1 to
// 4 of EstadosManifestacao. Entry 0, an empty status and an unknown one all end in black on white.
// The list must hold at least five entries, as at() does not accept an index beyond the end.
std::pair<QColor, QColor> TFrmManifestoDestinatario::CoresEstado(const QString& status) {
    const QStringList& e = manifesto::EstadosManifestacao();
    const QString s = status.trimmed();
    if (s == e.at(1))
        return {QColor(0xC0, 0xDC, 0xC0), Qt::black};
    if (s == e.at(2))
        return {QColor(0x00, 0x80, 0x00), Qt::white};
    if (s == e.at(3))
        return {QColor(0xFF, 0x00, 0x00), Qt::black};
    if (s == e.at(4))
        return {QColor(0x80, 0x00, 0x80), Qt::black};
    return {Qt::white, Qt::black};
}

TFrmManifestoDestinatario::TFrmManifestoDestinatario(QWidget* parent, db::Connection* conexao,
                                                     TContextoManifesto contexto)
    : TJanelaRelatorio(S("Manifestação do Destinatário"), parent, conexao), contexto_(std::move(contexto)) {
    setObjectName(S("FrmManifestoDestinatario"));
    // The two dialogs are held as replaceable functions. DownloadXML and ImportaDadosXML treat an
    // unset function like a cancelled dialog.
    EscolhePasta = [](QWidget* pai) {
        return ui::chooseFolder(pai, S("Selecione a Pasta onde deseja salvar o XML"), QDir::rootPath());
    };
    EscolheArquivo = [](QWidget* pai) {
        return ui::chooseOpenFile(pai, S("Importar XML"), QString(), S("NF-e (*.xml);;Todos (*.*)"));
    };
    auto* v = new QVBoxLayout(this);
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(S("cxPageControl1"));
    auto* pagina = new QWidget(cxPageControl1);
    montaPaginaManifestacao(pagina);
    cxPageControl1->addTab(pagina, S("Manifestação"));
    v->addWidget(cxPageControl1);

    auto* barra = new QGroupBox(S("Listar Notas Incluídas"), this);
    barra->setObjectName(S("gbListar"));
    auto* b = new QHBoxLayout(barra);
    for (QLineEdit** d : {&De, &Ate}) {
        *d = campoData(d == &De ? S("De") : S("Ate"));
        (*d)->setParent(barra);
        (*d)->setMaximumWidth(100);
    }
    BtnConsultar = new QPushButton(S("Consultar"), barra);
    BtnConsultar->setObjectName(S("BtnConsultar"));
    b->addWidget(new QLabel(S("De:"), barra));
    b->addWidget(De);
    b->addWidget(new QLabel(S("Ate:"), barra));
    b->addWidget(Ate);
    b->addWidget(BtnConsultar);
    b->addStretch(1);
    v->addWidget(barra);
    // the dates were made before they joined the bar: Enter and Tab go in the order shown
    QWidget::setTabOrder(cxButton1, De);
    QWidget::setTabOrder(De, Ate);
    QWidget::setTabOrder(Ate, BtnConsultar);

    cxPageControl2 = new QTabWidget(this);
    cxPageControl2->setObjectName(S("cxPageControl2"));
    auto* tabNotas = new QWidget(cxPageControl2);
    (new QVBoxLayout(tabNotas))->addWidget(cxGrid1 = grade(tabNotas, Notas, "cxGrid1"));
    Notas->setColumns(kColunasNotas);
    // A view does not take ownership of its delegate, so the grid is given as its parent and
    // deletes it.
    cxGrid1->setItemDelegateForColumn(
        kColunaDownload, new TDelegadoDownload(cxGrid1, [this](int linha) { DownloadXML(linha); }));
    tabEventos = new QWidget(cxPageControl2);
    (new QVBoxLayout(tabEventos))->addWidget(cxGrid2 = grade(tabEventos, Eventos, "cxGrid2"));
    Eventos->setColumns(kColunasEventos);
    cxPageControl2->addTab(tabNotas, S("NFe"));
    cxPageControl2->addTab(tabEventos, S("Todas as Manifestações Desta Nota"));
    v->addWidget(cxPageControl2, 1);

    // FormCreate: the events empty, the upper page shown, the events tab hidden.
    Eventos->setResult(this->conexao().exec(S("select * from eventos_manifesto_destinatario where 1 = -1")));
    cxPageControl1->setCurrentIndex(0);
    cxPageControl2->setTabVisible(1, false);
    // The combo is not connected yet, so the initial hiding of the justification is done by hand.
    manifestacaoPropertiesChange();

    ui::connectGuarded(manifestacao, &QComboBox::currentIndexChanged, this,
                       [this] { manifestacaoPropertiesChange(); });
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    ui::connectGuarded(BtnConsultar, &QPushButton::clicked, this, [this] { BtnConsultarClick(); });
    ui::connectGuarded(btnImportarXML, &QPushButton::clicked, this, [this] { ImportaDadosXML(); });
    // Lists again as soon as the changed field holds a readable date. A half-typed date starts no
    // query.
    for (QLineEdit* d : {De, Ate})
        ui::connectGuarded(d, &QLineEdit::textChanged, this, [this, d] {
            if (data(d))
                ListarNotasPeriodo();
        });
    // The selection model belongs to the model set in grade. Setting another model on the grid
    // would create a new one and lose this connection.
    ui::connectGuarded(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this] { linhaFocada(); });
    instalaTeclas();

    // FormShow: the last fortnight.
    const QDate hoje = Clock::today();
    // Filled after textChanged was connected, so these two lines also bring about the first
    // listing. With today at 20 March the period runs from 5 to 20 March.
    De->setText(formatDate(hoje.addDays(-15)));
    Ate->setText(formatDate(hoje));
    resize(1100, 640);
}

TFrmManifestoDestinatario::~TFrmManifestoDestinatario() {
    ui::markClosing(this);
    // The pointer is cleared only when it is this window's, so destroying another instance leaves
    // it intact.
    if (FrmManifestoDestinatario == this)
        FrmManifestoDestinatario = nullptr;
}

// Has to run before the rest of the constructor sets the tab order and adjusts the justification,
// since cxButton1, manifestacao and grpManifestacao are made here.
void TFrmManifestoDestinatario::montaPaginaManifestacao(QWidget* pagina) {
    auto* g = new QGridLayout(pagina);
    auto* grpChave = new QGroupBox(S("Chave de Acesso"), pagina);
    grpChave->setObjectName(S("grpChave"));
    auto* hc = new QHBoxLayout(grpChave);
    chave = new QLineEdit(grpChave);
    chave->setObjectName(S("chave"));
    chave->setMaxLength(50);
    btnImportarXML = new QPushButton(S("Importar XML"), grpChave);
    btnImportarXML->setObjectName(S("btnImportarXML"));
    hc->addWidget(chave, 1);
    hc->addWidget(btnImportarXML);
    g->addWidget(grpChave, 0, 0, 1, 2);

    auto* grpDados = new QGroupBox(S("Dados da Nota"), pagina);
    grpDados->setObjectName(S("grpDados"));
    auto* hd = new QGridLayout(grpDados);
    edtNumero = Exibicao(grpDados, "edtNumero");
    edtEmitente = Exibicao(grpDados, "edtEmitente");
    edtEmissao = Exibicao(grpDados, "edtEmissao");
    hd->addWidget(new QLabel(S("Número"), grpDados), 0, 0);
    hd->addWidget(new QLabel(S("Emitente"), grpDados), 0, 1);
    hd->addWidget(new QLabel(S("Emissão"), grpDados), 0, 2);
    hd->addWidget(edtNumero, 1, 0);
    hd->addWidget(edtEmitente, 1, 1);
    hd->addWidget(edtEmissao, 1, 2);
    hd->setColumnStretch(1, 1);
    g->addWidget(grpDados, 1, 0, 1, 2);

    grpManifestacao = new QGroupBox(S("Manifestação"), pagina);
    grpManifestacao->setObjectName(S("grpManifestacao"));
    auto* vm = new QVBoxLayout(grpManifestacao);
    manifestacao = new QComboBox(grpManifestacao);
    manifestacao->setObjectName(S("manifestacao"));
    // Filled straight from the list, so the combo's index is also the position in
    // EstadosManifestacao. Index 0 is refused when transmitting and index 4 shows the
    // justification; reordering the list would change both.
    manifestacao->addItems(manifesto::EstadosManifestacao());
    justificativa = new QPlainTextEdit(grpManifestacao);
    justificativa->setObjectName(S("justificativa"));
    // Without this, Tab would be typed into the text instead of moving on to the next control.
    justificativa->setTabChangesFocus(true);
    vm->addWidget(manifestacao);
    vm->addWidget(justificativa);
    g->addWidget(grpManifestacao, 2, 0, Qt::AlignTop);
    cxButton1 = new QPushButton(S("Transmitir"), pagina);
    cxButton1->setObjectName(S("cxButton1"));
    g->addWidget(cxButton1, 2, 1, Qt::AlignTop);

    // The legend: the rows' colours as the labels' text, on a dark strip where white shows.
    auto* faixa = new QWidget(pagina);
    faixa->setObjectName(S("Legenda"));
    // A plain child widget does not paint its own background unless told to, and the dark colour
    // set below would not appear.
    faixa->setAutoFillBackground(true);
    QPalette fundo = faixa->palette();
    fundo.setColor(QPalette::Window, QColor(0x70, 0x70, 0x70));
    faixa->setPalette(fundo);
    auto* hl = new QHBoxLayout(faixa);
    const QStringList& e = manifesto::EstadosManifestacao();
    const std::pair<const char*, QString> itens[] = {{"Ainda não Manifestada", e.at(0)},
                                                     {"Ciencia da Operação", e.at(1)},
                                                     {"Confirmação da Operação", e.at(2)},
                                                     {"Desconhecimento da Operação", e.at(3)},
                                                     {"Operação não realizada", e.at(4)}};
    for (const auto& [texto, estado] : itens) {
        auto* l = new QLabel(S(texto), faixa);
        QPalette p = l->palette();
        // Each label in its state's row colour (the background's, white for the one not yet made).
        p.setColor(QPalette::WindowText, CoresEstado(estado).first);
        l->setPalette(p);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        legenda << l;
        hl->addWidget(l);
    }
    hl->addStretch(1);
    g->addWidget(faixa, 3, 0, 1, 2);
    g->setColumnStretch(0, 1);
}

// Creates the model and its view together and hands the model back through the reference, so Notas
// and Eventos are usable only after this call. Both grids share the same colouring, which needs a
// "status_manifestacao" field in their results.
QTableView* TFrmManifestoDestinatario::grade(QWidget* pai, TModeloApresentado*& modelo, const char* nome) {
    modelo = new TModeloApresentado(
        [](const ui::ResultModel& m, int linha, int coluna, int papel) -> std::optional<QVariant> {
            (void)coluna;
            if (papel != Qt::BackgroundRole && papel != Qt::ForegroundRole && papel != Qt::FontRole)
                return std::nullopt;
            if (papel == Qt::FontRole) {
                QFont f = QApplication::font();
                f.setBold(true);
                return f;
            }
            // The status is looked up by field name and the column is ignored, so the whole row
            // takes the colours of its state.
            const auto cores = CoresEstado(m.text(linha, m.fieldIndex(S("status_manifestacao"))));
            return QVariant(QBrush(papel == Qt::BackgroundRole ? cores.first : cores.second));
        },
        pai);
    modelo->setObjectName(S(nome) + S("Modelo"));
    auto* g = new QTableView(pai);
    g->setObjectName(S(nome));
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return g;
}

bool TFrmManifestoDestinatario::enterAvanca(QWidget* w) const {
    // Only where Enter was typed: a Return that a button leaves to the rule that presses it goes up
    // through the groups, which must not move the focus away first. The justification takes Enter
    // as a line break; the grids keep theirs.
    if (w != QApplication::focusWidget() || w == justificativa || w == cxGrid1 || w == cxGrid2)
        return false;
    return TJanelaRelatorio::enterAvanca(w);
}

bool TFrmManifestoDestinatario::eventFilter(QObject* o, QEvent* e) {
    // Space on the "Download do XML" cell presses its button.
    if (o == cxGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space &&
        cxGrid1->currentIndex().column() == kColunaDownload) {
        const int linha = cxGrid1->currentIndex().row();
        ui::guarded([&] { DownloadXML(linha); });
        // The key is consumed here, so the table does not also handle Space as a selection key.
        return true;
    }
    return TJanelaRelatorio::eventFilter(o, e);
}

// Gives nothing when the list is empty or the current index lies beyond the rows now loaded.
// Callers use it as the test for a focused note.
std::optional<qint64> TFrmManifestoDestinatario::pkFocado() const {
    const QModelIndex i = cxGrid1->currentIndex();
    if (!i.isValid() || i.row() >= Notas->rowCount())
        return std::nullopt;
    return Notas->integer(i.row(), Notas->fieldIndex(S("pk")));
}

QString TFrmManifestoDestinatario::textoFocado(const char* campo) const {
    const QModelIndex i = cxGrid1->currentIndex();
    if (!i.isValid() || i.row() >= Notas->rowCount())
        return {};
    return Notas->text(i.row(), Notas->fieldIndex(S(campo)));
}

void TFrmManifestoDestinatario::ListarNotasPeriodo(std::optional<qint64> focar) {
    const auto de = data(De), ate = data(Ate);
    if (!de || !ate)
        return;
    // Read before the query replaces the rows, since the index would then no longer point to the
    // same note. A caller's own choice, such as a note just imported, takes precedence.
    const std::optional<qint64> antes = focar ? focar : pkFocado();
    Notas->openCounted(conexao(),
                       S("select * from manifesto_destinatario where data_inclusao between :de and :ate"),
                       S("pk"), {{S("de"), *de}, {S("ate"), *ate}}, kPagina);
    // The search below compares the pk of the rows one by one, so the whole listing is brought in
    // first and not just one page of kPagina rows.
    Notas->fetchAll();
    // The row that was focused stays so when it is still listed, else the first.
    int linha = Notas->rowCount() > 0 ? 0 : -1;
    bool mesma = false;
    // Rows are matched by pk because positions shift: a note at row 4 is found at row 5 after a
    // new one is listed above it. With nothing to look for, the loop does not run.
    for (int i = 0; antes && i < Notas->rowCount(); ++i)
        if (Notas->integer(i, Notas->fieldIndex(S("pk"))) == antes) {
            linha = i;
            mesma = true;
        }
    // The same row shown again leaves the focus where a message left it.
    relistando_ = mesma;
    // Resets the flag on every way out, also when a query made during the change of row throws. A
    // flag left set would stop later row changes from moving the focus to the combo.
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{relistando_};
    // Setting the current cell reaches linhaFocada through currentRowChanged. An empty list has no
    // cell to set, so the call is made directly to refresh the events.
    if (linha >= 0)
        cxGrid1->setCurrentIndex(Notas->index(linha, 0));
    else
        linhaFocada();
}

// The upper fields are loaded only with a focused note and the first page showing, while the
// events are queried in either case.
void TFrmManifestoDestinatario::linhaFocada() {
    if (cxPageControl1->currentIndex() == 0 && pkFocado())
        carregaDadosdaGrid();
    Eventos->setResult(conexao().exec(
        S("select * from eventos_manifesto_destinatario where chave_nfe = :nchave order by pk"),
        {{S("nchave"), textoFocado("chave_nfe")}}));
    // The tab appears from the second event on: a note with a single event keeps it hidden.
    cxPageControl2->setTabVisible(1, Eventos->rowCount() >= 2);
}

// Needs a focused row, which linhaFocada checks first; the emission date is read from the current
// index without another test.
void TFrmManifestoDestinatario::carregaDadosdaGrid() {
    chave->setText(textoFocado("chave_nfe"));
    edtNumero->setText(textoFocado("numero"));
    edtEmitente->setText(textoFocado("razao_social"));
    const QModelIndex i = cxGrid1->currentIndex();
    const auto emissao = Notas->date(i.row(), Notas->fieldIndex(S("emissao")));
    edtEmissao->setText(emissao ? formatDate(*emissao) : QString());
    // A newly focused note sends the user straight to the choice of manifestation. When the same
    // row is only listed again, the focus stays, for example in a justification just refused as
    // too short.
    if (!relistando_)
        manifestacao->setFocus();
}

void TFrmManifestoDestinatario::manifestacaoPropertiesChange() {
    // Index 4 is the state the legend calls "Operação não realizada", the only one for which the
    // justification is shown. The fixed height makes room for the text or closes the gap it
    // leaves.
    const bool justifica = manifestacao->currentIndex() == 4;
    justificativa->setVisible(justifica);
    grpManifestacao->setFixedHeight(justifica ? 137 : 40 + manifestacao->sizeHint().height());
}

void TFrmManifestoDestinatario::BtnConsultarClick() {
    {
        const TBotaoOcupado ocupado(BtnConsultar, S("Consultando..."), S("Consultar"));
        // The company is obtained here, before the consultation starts, while the client is passed
        // as a function for the callee to call. If the main window is gone, empresa() throws and
        // the listing below is not reached.
        const manifesto::TResultadoConsulta r = manifesto::ConsultaDistribuicao(
            conexao(), contexto_.empresa(), contexto_.cliente, Clock::today());
        if (const QString m = manifesto::MensagemConsulta(r); !m.isEmpty())
            Alerta(m);
    }
    ListarNotasPeriodo();
}

void TFrmManifestoDestinatario::cxButton1Click() {
    using Tipo = manifesto::TResultadoManifestacao::Tipo;
    // Covers both index 0, the state not yet manifested, and -1, which a combo returns with
    // nothing selected.
    if (manifestacao->currentIndex() <= 0) {
        Alerta(S("Selecione uma opção de Manifestação"));
        manifestacao->setFocus();
        return;
    }
    const std::optional<qint64> pk = pkFocado();
    if (!pk) {
        Alerta(S("Selecione na lista a nota a manifestar."));
        return;
    }
    {
        const TBotaoOcupado ocupado(cxButton1, S("Transmitindo..."), S("Transmitir"));
        const manifesto::TResultadoManifestacao r =
            manifesto::Manifesta(conexao(), *pk, chave->text(), manifestacao->currentIndex(),
                                 justificativa->toPlainText(), contexto_.empresa(), contexto_.cliente);
        // The justification's length is judged inside Manifesta and comes back as a result type,
        // so this switch only chooses the message and the field to return to.
        switch (r.tipo) {
        case Tipo::SemOpcao:
            Alerta(S("Selecione uma opção de Manifestação"));
            break;
        case Tipo::JustificativaCurta:
            Alerta(S("A Justificativa deve ter no Minimo 15 Caracteres"));
            justificativa->setFocus();
            break;
        case Tipo::JustificativaLonga:
            Alerta(S("A Justificativa deve ter no Máximo 255 Caracteres"));
            justificativa->setFocus();
            break;
        case Tipo::SemResultado:
            Alerta(manifesto::MensagemSemResultado(r.retorno));
            break;
        case Tipo::Respondida:
            // Two messages may follow each other: success only when r.gravada is set, then the
            // text of the service's answer in either case.
            if (r.gravada)
                Aviso(S("Manifestação Efetuada Com Sucesso!"));
            Aviso(manifesto::MensagemResultadoEvento(r.retorno));
            break;
        }
    }
    // Runs after refusals as well as after an answer. The transmitted note keeps the focus if it
    // is still in the period.
    ListarNotasPeriodo();
}

// Reached from a click on the drawn button and from Space on its cell, so the row is checked here
// for both. The state of the note is tested before a folder is asked for.
void TFrmManifestoDestinatario::DownloadXML(int linha) {
    if (baixando_ || linha < 0 || linha >= Notas->rowCount())
        return;
    if (!manifesto::PodeBaixarXml(Notas->text(linha, Notas->fieldIndex(S("status_manifestacao"))))) {
        Alerta(manifesto::MensagemDownloadRecusado());
        return;
    }
    // The folder dialog keeps processing events while it is open, so a second request could arrive
    // before the first ends; the flag turns it away.
    baixando_ = true;
    // Clears the flag also on the early return for a cancelled folder and when obtaining the
    // company throws. Otherwise no further download could start from this window.
    struct Libera {
        bool& b;
        ~Libera() { b = false; }
    } libera{baixando_};
    // The key is copied before the dialog opens, so the download does not depend on the row number
    // still meaning the same note afterwards.
    const QString chaveNota = Notas->text(linha, Notas->fieldIndex(S("chave_nfe")));
    const QString pasta = EscolhePasta ? EscolhePasta(this) : QString();
    if (pasta.isEmpty())
        return;
    QString motivo;
    const QString arquivo =
        manifesto::BaixaXml(chaveNota, pasta, contexto_.empresa(), contexto_.cliente, &motivo);
    // An empty path means that nothing was saved, and motivo then carries the reason to show.
    if (arquivo.isEmpty())
        Alerta(motivo);
    else
        Aviso(S("XML da NF-e salvo em ") + QDir::toNativeSeparators(arquivo));
}

void TFrmManifestoDestinatario::ImportaDadosXML() {
    const QString arquivo = EscolheArquivo ? EscolheArquivo(this) : QString();
    if (arquivo.isEmpty())
        return;
    const manifesto::TResultadoImportacaoManifesto r =
        manifesto::ImportaXmlManifesto(conexao(), arquivo, contexto_.empresa().cnpj, Clock::today());
    // Any outcome other than an included note only shows its message; the listing and the upper
    // fields stay as they were.
    if (r.desfecho != manifesto::TDesfechoImportacaoManifesto::Incluida) {
        Alerta(manifesto::MensagemImportacao(r.desfecho));
        return;
    }
    // The imported note gets the focus if the chosen period lists it, otherwise the first row
    // does.
    ListarNotasPeriodo(r.pk);
    // Written after the listing, because the change of row loads the focused note into these same
    // fields and would overwrite them.
    edtNumero->setText(QString::number(r.numero));
    edtEmitente->setText(r.emitente);
    edtEmissao->setText(r.emissao.isValid() ? formatDate(r.emissao) : QString());
}
