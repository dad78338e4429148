/*
 * The NF-e editor window: it builds the header fields and tab pages, carries their values to and
 * from registro_, and saves the note. MostraCampos() takes the record to the screen and LeCampos()
 * brings it back, each passing the call on to the pages in paginas_. Whether a note is being
 * edited is held only in the enabled state of the salvar button, which HabilitaBotoes() flips.
 * Posting, totals, generation and import go through replaceable function members. Anything that
 * computes from the header or stores it during an edit needs LeCampos() first.
 */
#include "nfe/uFrmEmitirNFE.h"

#include "nfe/GerenciadorNFe.h"
#include "nfe/GradeItensNFe.h"
#include "nfe/ImportacaoPedidosEditor.h"
#include "nfe/ImpostosNFe.h"
#include "nfe/ImpressaoPapelNFe.h"
#include "nfe/PaginaServicosNFe.h"
#include "nfe/PaginasNFe.h"
#include "nfe/PaginasPagamentoNFe.h"
#include "nfe/PaginasReferenciasNFe.h"
#include "nfe/PaginasTransporteNFe.h"
#include "nfe/RecalcularNFe.h"
#include "nfe/TransmissaoNFe.h"
#include "nfe/uFrmImpostosNFe.h"
#include "nfe/uFrmInserirNPednaNFe.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/Aparencia.h"
#include "shell/ConfigSistema.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;

TFrmEmitirNFE* FrmEmitirNFE = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

QComboBox* Combo(QWidget* pai, const char* nome, const QStringList& itens, bool editavel = false) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    c->setEditable(editavel);
    return c;
}

QLineEdit* Campo(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

// The lower tab set, in its order; the upper one.
const char* const kPaginas[] = {"Produtos",
                                "Serviços",
                                "Valores",
                                "Parcelas",
                                "A Vista",
                                "Cupons Fiscais Vinculados a NFe",
                                "NFes Referenciadas",
                                "Informações Adicionais",
                                "Motivo Contingencia"};
const char* const kPaginasSuperiores[] = {"Dados de Entrega", "Veiculo/Reboque", "Volumes"};

// Returns nothing for an empty date and throws for one that cannot be read. An input mask leaves
// its slashes in an empty field, so the text "//" has to count as empty; the label goes into the
// message to tell the user which field to mend.
std::optional<QDate> LeData(QLineEdit* e, const char* legenda) {
    const QString t = e->text();
    if (QString(t).remove(u'/').trimmed().isEmpty())
        return std::nullopt;
    const auto d = parseScreenDate(t);
    if (!d)
        throw Failure(S("Data inválida no campo %1: %2").arg(QString::fromUtf8(legenda), t));
    return d;
}
} // namespace

TFrmEmitirNFE::TFrmEmitirNFE(db::Connection& c, TContextoEditorNFe contexto, QWidget* parent)
    : QWidget(parent), c_(c), contexto_(std::move(contexto)), registro_(c, contexto_.loja) {
    setObjectName(S("FrmEmitirNFE"));
    setWindowTitle(S("Emissão de NFe"));
    Lancar = LancarNFe;
    AtualizaValores = [](TFrmEmitirNFE& j) { j.AtualizaValoresNota(); };
    dinheiroExit = [](TFrmEmitirNFE& j) { j.PaginaAVista->dinheiroExit(); };
    ImpostosNFe = AbreImpostosNFe;
    OutrosNFe = AbreOutrosNFe;
    GerarNFE = [](TFrmEmitirNFE&) { throw Failure(S("Geração da NFe ainda não disponível")); };
    OpenDialog1 = [](QWidget* pai) {
        return QFileDialog::getOpenFileName(pai, S("Importar XML ou TXT"), QString(),
                                            S("NF-e (*.xml *.txt);;Todos (*.*)"));
    };
    // Before the pages: the "Parcelas" page places it as it is built.
    GrupoRecalcular = new TGrupoRecalcularNFe(*this);
    // The order matters: MontaRecalcular() looks for the "Parcelas" tab that MontaJanela()
    // creates, and FormCreate() uses the product and service pages at once.
    MontaJanela();
    MontaRecalcular();
    FormCreate();
}

TFrmEmitirNFE::~TFrmEmitirNFE() {
    // Makes paginasChange() ignore tab changes from here on, so the fields are not read while the
    // window goes away.
    fechando_ = true;
    if (FrmEmitirNFE == this)
        FrmEmitirNFE = nullptr;
}

void TFrmEmitirNFE::MontaJanela() {
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    const auto botao = [&](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        barra->addWidget(b);
        return b;
    };
    incluir = botao("incluir", "Nova Nota - [F2]");
    importar_pedido = botao("importar_pedido", "Importar Pedido");
    cxButton7 = botao("cxButton7", "Importar XML ou TXT");
    alterar = botao("alterar", "Alterar - [F3]");
    salvar = botao("salvar", "Salvar e Gerar - [F4]");
    imprimir = botao("imprimir", "Imprimir");
    barra->addStretch();
    raiz->addLayout(barra);

    auto* cab = new QGridLayout;
    numero = Campo(this, "numero");
    numero->setReadOnly(true);
    // The number comes from the record and is never typed, so Enter and Tab pass it by.
    numero->setFocusPolicy(Qt::NoFocus);
    emissao = Campo(this, "emissao");
    data_saida = Campo(this, "data_saida");
    hora_saida = Campo(this, "hora_saida");
    tipo_se = Combo(this, "tipo_se", {S("Entrada"), S("Saída")});
    tipo = Combo(this, "tipo", {S("Vista"), S("Prazo"), S("Outro")});
    NaturezaOperacao = Combo(this, "NaturezaOperacao", {}, true);
    finalidade = Combo(this, "finalidade",
                       {S("0 - Normal"), S("1 - Complementar"), S("2 - Ajuste"), S("3 - Devolução")});
    frete = Combo(this, "frete", {S("Emitente"), S("Destinatário"), S("Transportadora"), S("Sem Frete")});
    // The record stores the whole text of this choice, not its index, so rewording an item would
    // stop notes already stored from matching it.
    consumidor = Combo(this, "consumidor", {S("0 - Normal"), S("1- Consumidor Final")});
    presencial = Combo(this, "presencial",
                       {S("0 - Não se Aplica"), S("1- Operação Presencial"), S("2- Operação Pela Internet"),
                        S("3- Operação por Telemarketing"), S("9- Operação Não presencial, outros.")});
    codigo_cliente = Campo(this, "codigo_cliente");
    // Digits, letters, space, backspace and delete are the keys the field takes.
    codigo_cliente->setValidator(
        new QRegularExpressionValidator(QRegularExpression(S("[\\p{L}\\d ]*")), codigo_cliente));
    btnPesquisaCliente = new QPushButton(S("..."), this);
    btnPesquisaCliente->setObjectName(S("btnPesquisaCliente"));
    btnPesquisaCliente->setToolTip(S("Pesquisa De Clientes [F6]"));
    nome_cliente = Campo(this, "nome_cliente");
    const auto rotulo = [&](const char* texto, QWidget* w, int linha, int coluna) {
        auto* l = new QLabel(QString::fromUtf8(texto), this);
        l->setBuddy(w);
        cab->addWidget(l, linha, coluna);
        cab->addWidget(w, linha + 1, coluna);
    };
    rotulo("Número", numero, 0, 0);
    rotulo("Data Emissão", emissao, 0, 1);
    rotulo("Data Saída", data_saida, 0, 2);
    rotulo("Hora Saída", hora_saida, 0, 3);
    rotulo("Tipo", tipo_se, 0, 4);
    rotulo("Tipo Pagto", tipo, 0, 5);
    rotulo("Natureza Da Operação", NaturezaOperacao, 2, 0);
    rotulo("Finalidade", finalidade, 2, 1);
    rotulo("Frete", frete, 2, 2);
    rotulo("Consumidor", consumidor, 2, 3);
    rotulo("Operação", presencial, 2, 4);
    rotulo("Cliente", codigo_cliente, 4, 0);
    cab->addWidget(btnPesquisaCliente, 5, 1);
    cab->addWidget(nome_cliente, 5, 2, 1, 4);
    raiz->addLayout(cab);
    // Reserves the carrier row's place between the header and the tabs; its contents are built
    // further down, once both tab sets exist.
    auto* transporte = new QWidget(this);
    raiz->addWidget(transporte);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(S("cxPageControl1"));
    for (const char* t : kPaginasSuperiores) {
        auto* p = new QWidget(cxPageControl1);
        cxPageControl1->addTab(p, QString::fromUtf8(t));
        paginas_.emplace_back(CriaPaginaSuperiorNFe(QString::fromUtf8(t), p, *this));
    }
    raiz->addWidget(cxPageControl1, 1);

    paginas = new QTabWidget(this);
    paginas->setObjectName(S("paginas"));
    for (const char* t : kPaginas) {
        auto* p = new QWidget(paginas);
        // The title decides which page class is built and is also how IndicePagina() finds the tab
        // later, so a renamed tab must be changed in each of those places.
        const QString titulo = QString::fromUtf8(t);
        paginas->addTab(p, titulo);
        if (titulo == u"Produtos") {
            // paginas_ owns the page objects; PaginaProdutos and the other named members are plain
            // pointers for direct access and must not be deleted.
            PaginaProdutos = new TPaginaProdutosNFe(p, *this);
            paginas_.emplace_back(PaginaProdutos);
        } else if (titulo == S("Serviços")) {
            PaginaServicos = new TPaginaServicosNFe(p, *this);
            paginas_.emplace_back(PaginaServicos);
        } else if (titulo == u"Valores") {
            PaginaValores = new TPaginaValoresNFe(p, *this);
            paginas_.emplace_back(PaginaValores);
        } else if (titulo == S("Informações Adicionais")) {
            PaginaInformacoes = new TPaginaInformacoesNFe(p, *this);
            paginas_.emplace_back(PaginaInformacoes);
        } else if (titulo == u"Parcelas") {
            PaginaParcelas = new TPaginaParcelasNFe(p, *this);
            paginas_.emplace_back(PaginaParcelas);
        } else if (titulo == u"A Vista") {
            PaginaAVista = new TPaginaAVistaNFe(p, *this);
            paginas_.emplace_back(PaginaAVista);
        } else if (titulo == u"Motivo Contingencia") {
            PaginaContingencia = new TPaginaContingenciaNFe(p, *this);
            paginas_.emplace_back(PaginaContingencia);
        } else if (auto* r = CriaPaginaReferenciasNFe(titulo, p, *this)) {
            paginas_.emplace_back(r);
        } else {
            // A title that no branch above takes still gets a plain page, so that the loops over
            // paginas_ cover every lower tab.
            paginas_.push_back(std::make_unique<TPaginaNFe>(p, *this));
        }
    }
    raiz->addWidget(paginas, 3);
    // The carrier's row follows the freight choice, which reaches the upper tabs.
    PaginaTransporte = new TTransporteNFe(transporte, *this);
    paginas_.emplace_back(PaginaTransporte);
    setTabOrder(PaginaTransporte->placa_transportadora, PaginaProdutos->Incluir);

    Panel4 = new QLabel(S("Aguarde Gerando..."), this);
    Panel4->setObjectName(S("Panel4"));
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setAutoFillBackground(true);
    Panel4->setStyleSheet(S("font-size: 24pt; font-weight: bold;"));
    Panel4->hide();

    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { novoClick(); });
    ui::connectGuarded(alterar, &QPushButton::clicked, this, [this] { alteraClick(); });
    ui::connectGuarded(salvar, &QPushButton::clicked, this, [this] { salvaClick(); });
    ui::connectGuarded(cxButton7, &QPushButton::clicked, this, [this] { cxButton7Click(); });
    ui::connectGuarded(importar_pedido, &QPushButton::clicked, this, [this] { importar_pedidoClick(); });
    ui::connectGuarded(imprimir, &QPushButton::clicked, this, [this] { imprimirClick(); });
    ui::connectGuarded(btnPesquisaCliente, &QPushButton::clicked, this, [this] { PesquisaClienteClick(); });
    ui::connectGuarded(codigo_cliente, &QLineEdit::editingFinished, this, [this] { codigo_clienteExit(); });
    // Connected only after the tabs have been added, so filling the tab widget does not set off
    // paginasChange().
    ui::connectGuarded(paginas, &QTabWidget::currentChanged, this, [this] { paginasChange(); });
    LigaPagamentoNFe(*this);
    const auto atalho = [this](QKeySequence k, QWidget* alvo, std::function<void()> f) {
        auto* s = new QShortcut(k, alvo);
        // Shortcuts of the window work while any of its children has the focus; the one given to
        // codigo_cliente, F6, works only with the focus in that field.
        s->setContext(alvo == this ? Qt::WidgetWithChildrenShortcut : Qt::WidgetShortcut);
        ui::connectGuarded(s, &QShortcut::activated, this, std::move(f));
    };
    atalho(Qt::Key_F2, this, [this] { TeclaF2(); });
    atalho(Qt::Key_F3, this, [this] { TeclaF3(); });
    atalho(Qt::Key_F7, this, [this] {
        if (salvar->isEnabled())
            salvar->click();
    });
    atalho(Qt::Key_Escape, this, [this] { close(); });
    atalho(Qt::Key_F6, codigo_cliente, [this] {
        if (btnPesquisaCliente->isEnabled())
            btnPesquisaCliente->click();
    });
}

// Loads the station's and store's parameters, sets the decimal places and starts with an empty
// header and editing off.
void TFrmEmitirNFE::FormCreate() {
    paginas->setCurrentIndex(0);
    cxPageControl1->setCurrentIndex(0);
    parametros_ = nfe::CarregaParametrosEditor(c_, contexto_.estacao, contexto_.loja);
    casas_ = nfe::CasasNFe(parametros_.casas_decimais_qtd, parametros_.casas_decimais);
    if (contexto_.danfe) {
        // The printed document's decimals are changed only where the parameters define them;
        // otherwise it keeps the ones it had.
        if (casas_.vUnCom)
            contexto_.danfe->CasasDecimais.vUnCom = *casas_.vUnCom;
        if (casas_.qCom)
            contexto_.danfe->CasasDecimais.qCom = *casas_.qCom;
    }
    PaginaProdutos->DefineCasas(casas_.qtd, casas_.valorUn);
    PaginaServicos->Itens->DefineCasas(casas_.qtd, casas_.valorUn);
    // Hiding a tab does not remove it, so its index and its page object remain usable when the
    // emission form is not a contingency one.
    paginas->setTabVisible(IndicePagina(S("Motivo Contingencia")),
                           nfe::FormaContingencia(parametros_.geral_formaemissao));
    cxButton7->setEnabled(bool(ImportarXmlTxt));
    registro_.CarregaCabecalho(std::nullopt);
    AtualizaSQL();
    // A new QPushButton is enabled, so Edicao() is true at this point and the flip switches
    // editing off; the lines after it set that state outright.
    HabilitaBotoes(1);
    salvar->setEnabled(false);
    for (auto& p : paginas_)
        p->DefineEdicao(false);
}

// Finds a lower tab by its title and gives -1 when there is none. Callers use the result directly,
// so they must pass titles from kPaginas.
int TFrmEmitirNFE::IndicePagina(const QString& titulo) const {
    for (int i = 0; i < paginas->count(); ++i)
        if (paginas->tabText(i) == titulo)
            return i;
    return -1;
}

// The save button is the edit flag. Enabling or disabling it anywhere changes what the tab change,
// the client lookup and the close do; isEnabled() is also false while a parent widget is disabled.
bool TFrmEmitirNFE::Edicao() const {
    return salvar->isEnabled();
}

void TFrmEmitirNFE::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt sends a show event each time the window reappears, but FormShow() resets flags and the
    // current tab, so it runs for the first one only.
    if (!mostrada_) {
        mostrada_ = true;
        ui::guarded([this] { FormShow(); });
    }
}

void TFrmEmitirNFE::FormShow() {
    if (contexto_.barraFerramentas)
        contexto_.barraFerramentas(false);
    // A child of the main window without a border, as large as its client area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setWindowFlags(Qt::FramelessWindowHint);
        sub->showMaximized();
    }
    AplicaAparenciaPaginas(this, contexto_.skin);
    ColocaMascaraCampos();
    FlagAlterar = false;
    FlagInserir = false;
    paginas->setCurrentIndex(IndicePagina(S("Produtos")));
    cxButton7->setEnabled(bool(ImportarXmlTxt));
}

// The text is taken out before the mask is set and put back after it, so that it is fitted to the
// mask. An empty date then reads as "//" and an empty time as "::", which is why the readers strip
// the separators before testing for emptiness.
void TFrmEmitirNFE::ColocaMascaraCampos() {
    for (QLineEdit* d : {emissao, data_saida}) {
        const QString t = d->text();
        d->setInputMask(S("99/99/9999;_"));
        d->setText(t);
    }
    const QString h = hora_saida->text();
    hora_saida->setInputMask(S("99:99:99;_"));
    hora_saida->setText(h);
}

// Flips between editing and viewing; the argument is ignored. With salvar disabled, edicao becomes
// true, so the editable fields and salvar go on while incluir, alterar and imprimir go off. A
// second call undoes the first, so each start or end of an edit must call it exactly once.
void TFrmEmitirNFE::HabilitaBotoes(int) {
    ColocaMascaraCampos();
    const bool edicao = !Edicao();
    incluir->setEnabled(!edicao);
    alterar->setEnabled(!edicao);
    imprimir->setEnabled(!edicao && bool(ImpressaoPapelNFe()));
    salvar->setEnabled(edicao);
    codigo_cliente->setEnabled(edicao);
    btnPesquisaCliente->setEnabled(edicao);
    for (QWidget* w :
         std::initializer_list<QWidget*>{emissao, data_saida, hora_saida, tipo_se, tipo, NaturezaOperacao,
                                         finalidade, frete, consumidor, presencial, nome_cliente})
        w->setEnabled(edicao);
    for (auto& p : paginas_)
        p->DefineEdicao(edicao);
    GrupoRecalcular->DefineEdicao(edicao);
}

// Copies the record to the screen, the pages last. Dates and times that are null or invalid show
// as empty text.
void TFrmEmitirNFE::MostraCampos() {
    const auto& cab = registro_.Cabecalho();
    numero->setText(registro_.Numero() ? QString::number(*registro_.Numero()) : QString());
    const auto data = [&](QLineEdit* e, const char* col) {
        const QDate d = cab.value(QString::fromLatin1(col)).toDate();
        e->setText(d.isValid() ? formatDate(d) : QString());
    };
    data(emissao, "emissao");
    data(data_saida, "data_saida");
    const QTime h = cab.value(S("hora_saida")).toTime();
    hora_saida->setText(h.isValid() ? h.toString(S("HH:mm:ss")) : QString());
    // Only a stored "E" selects Entrada; any other value, an empty one included, shows as Saída.
    tipo_se->setCurrentIndex(registro_.Texto(S("tipo_se")) == u"E" ? 0 : 1);
    // Stored numbers are forced into the list's range: "5" selects index 2, and text that is not a
    // number counts as 0.
    tipo->setCurrentIndex(qBound(0, registro_.Texto(S("tipo")).toInt(), 2));
    NaturezaOperacao->setCurrentText(registro_.Texto(S("natureza")));
    finalidade->setCurrentIndex(qBound(0, cab.value(S("finalidade")).toInt(), 3));
    frete->setCurrentIndex(qBound(0, registro_.Texto(S("frete")).toInt(), 3));
    consumidor->setCurrentText(registro_.Texto(S("consumidor")));
    presencial->setCurrentText(registro_.Texto(S("presencial")));
    codigo_cliente->setText(registro_.Texto(S("codigo_cliente")));
    nome_cliente->setText(registro_.Texto(S("nome_cliente")));
    for (auto& p : paginas_)
        p->Mostra();
}

// Copies the screen to the record, the pages last. It does nothing when no note is loaded, and an
// invalid date or time throws, which stops the caller before it calculates or saves.
void TFrmEmitirNFE::LeCampos() {
    if (!registro_.Numero())
        return;
    auto& cab = registro_.Cabecalho();
    const auto data = [](const std::optional<QDate>& d) { return d ? QVariant(*d) : QVariant(); };
    cab.insert(S("emissao"), data(LeData(emissao, "Data Emissão")));
    cab.insert(S("data_saida"), data(LeData(data_saida, "Data Saída")));
    const QString h = hora_saida->text();
    // An empty time is stored as null, while a partly typed one such as "12:3" fails the
    // conversion and throws.
    if (QString(h).remove(u':').trimmed().isEmpty()) {
        cab.insert(S("hora_saida"), QVariant());
    } else {
        const QTime t = QTime::fromString(h, S("HH:mm:ss"));
        if (!t.isValid())
            throw Failure(S("Hora inválida no campo Hora Saída: %1").arg(h));
        cab.insert(S("hora_saida"), t);
    }
    cab.insert(S("tipo_se"), tipo_se->currentIndex() == 0 ? S("E") : S("S"));
    cab.insert(S("tipo"), QString::number(tipo->currentIndex()));
    cab.insert(S("natureza"), NaturezaOperacao->currentText());
    cab.insert(S("finalidade"), finalidade->currentIndex());
    cab.insert(S("frete"), QString::number(frete->currentIndex()));
    cab.insert(S("consumidor"), consumidor->currentText());
    cab.insert(S("presencial"), presencial->currentText());
    bool ok = false;
    // The field also accepts letters and spaces, so a code such as "12A" can be present; it does
    // not convert and is stored as null.
    const qint64 cli = codigo_cliente->text().trimmed().toLongLong(&ok);
    cab.insert(S("codigo_cliente"), ok ? QVariant(cli) : QVariant());
    cab.insert(S("nome_cliente"), nome_cliente->text());
    for (auto& p : paginas_)
        p->Le();
}

void TFrmEmitirNFE::AtualizaSQL() {
    registro_.AtualizaSQL();
    if (PaginaProdutos)
        PaginaProdutos->Mostra();
}

void TFrmEmitirNFE::atualizaCupoms() {
    registro_.atualizaCupoms();
}

void TFrmEmitirNFE::atualizaVolumes() {
    registro_.atualizaVolumes();
}

void TFrmEmitirNFE::atualizaReferenciadas() {
    registro_.atualizaReferenciadas();
}

// Brings the totals up to date and tells whether that succeeded. A transmitted note, or one with
// no AtualizaValores set, counts as a success without any calculation.
bool TFrmEmitirNFE::RecalculaTotais() {
    // Several triggers of one action (leaving an amount field by changing the tab) run it once:
    // again within the same turn of the event loop only when the header's amounts differ.
    QStringList entradas{QString::number(finalidade->currentIndex()),
                         QString::number(registro_.VersaoLinhas())};
    for (const QString& k : nfe::ColunasValorNFe()) {
        const QVariant v = registro_.Cabecalho().value(k);
        entradas << (v.canConvert<Decimal>() ? v.value<Decimal>().toString() : v.toString());
    }
    // Joins what the totals depend on into one key: the purpose, the version of the item lines and
    // each amount column. A note with purpose 0 and line version 5 starts with "0|5|", so a
    // changed line alone is enough to make the key differ.
    const QString chave = entradas.join(u'|');
    if (recalculoNesteTurno_ && chave == ultimoRecalculo_)
        return ultimoRecalculoFeito_;
    if (!recalculoNesteTurno_) {
        recalculoNesteTurno_ = true;
        // A zero timer fires when control is back in the event loop, which marks the end of the
        // turn; after that the same key is calculated again.
        QTimer::singleShot(0, this, [this] { recalculoNesteTurno_ = false; });
    }
    ultimoRecalculo_ = chave;
    // A note the authority has seen keeps the amounts it was sent with: recomputing them would
    // store totals that no longer match its document.
    ultimoRecalculoFeito_ =
        NotaTransmitida() || !AtualizaValores || ui::guarded([this] { AtualizaValores(*this); });
    if (PaginaValores)
        PaginaValores->Mostra();
    return ultimoRecalculoFeito_;
}

void TFrmEmitirNFE::AtualizaValoresNota() {
    // A store without a regime adds no ICMS, as the excess regime.
    const int regime = parametros_.geral_regimecrt.value_or(1);
    // The regime is held between 0 and 2 before the cast to the enum, so a stored 7 is treated as
    // 2 and an absent one as 1.
    nfe::AtualizaValores(c_, registro_, nfe::TRegimeNFe(qBound(0, regime, 2)), finalidade->currentIndex());
    // Runs after the totals, so the cash page's handler starts from the new amounts.
    if (dinheiroExit)
        dinheiroExit(*this);
}

void TFrmEmitirNFE::MontaRecalcular() {
    // Until a "Parcelas" page places the group, it stands alone on the tab.
    if (GrupoRecalcular->parentWidget())
        return;
    // The tab may already have a layout from its page; a widget can hold only one, so that one is
    // reused and a new one is made only if there is none.
    QWidget* p = paginas->widget(IndicePagina(S("Parcelas")));
    auto* l = p->layout() ? p->layout() : new QVBoxLayout(p);
    l->addWidget(GrupoRecalcular);
    if (auto* v = qobject_cast<QVBoxLayout*>(l))
        v->addStretch();
}

// Refills the list from the natureza table, skipping names already added, so a name stored twice
// appears once. clear() also empties the edit text, so callers must set the note's own nature
// afterwards.
void TFrmEmitirNFE::PreencheNaturezas() {
    NaturezaOperacao->clear();
    const auto r = c_.exec(S("select nome from natureza"));
    for (int i = 0; i < r.rows(); ++i)
        if (NaturezaOperacao->findText(r.text(i, 0)) < 0)
            NaturezaOperacao->addItem(r.text(i, 0));
}

void TFrmEmitirNFE::novoClick() {
    PreencheNaturezas();
    nfe::TNovaNotaNFe n;
    n.agora = Agora();
    // The first nature in the list is the default; with an empty table the note starts without
    // one.
    n.natureza = NaturezaOperacao->count() > 0 ? NaturezaOperacao->itemText(0) : QString();
    n.consumidor = consumidor->itemText(0);
    n.presencial = presencial->itemText(0);
    n.infAdicionaisFisco = parametros_.dados_adicionais;
    registro_.NovaNota(n);
    FlagAlterar = false;
    FlagInserir = true;
    AtualizaSQL();
    atualizaCupoms();
    atualizaVolumes();
    atualizaReferenciadas();
    MostraCampos();
    // The tabs are reset while editing is still off, so paginasChange() returns at once and does
    // not read or recalculate the new note.
    paginas->setCurrentIndex(0);
    cxPageControl1->setCurrentIndex(0);
    HabilitaBotoes(1);
    codigo_cliente->setEnabled(true);
    codigo_cliente->setFocus();
}

// Starts an edit of the loaded note. The header and the detail rows are read from the database
// again first, so the edit begins from what is stored and not from what was left on screen.
void TFrmEmitirNFE::alteraClick() {
    if (!registro_.Numero()) {
        Alerta(S("Nenhum Registro Selecionado Para Alteração !"));
        return;
    }
    registro_.CarregaCabecalho(registro_.Numero());
    AtualizaSQL();
    atualizaVolumes();
    atualizaReferenciadas();
    atualizaCupoms();
    FlagAlterar = true;
    HabilitaBotoes(1);
    const QString natureza = registro_.Texto(S("natureza"));
    PreencheNaturezas();
    MostraCampos();
    // The combo is editable, so the note's nature can be shown even when the refilled list no
    // longer contains it.
    NaturezaOperacao->setCurrentText(natureza);
}

// Loads a note for viewing, without starting an edit. The optional recalculation needs the item
// rows and so follows AtualizaSQL(), and it comes before MostraCampos() so that the fields show
// the new amounts.
void TFrmEmitirNFE::AbreNota(qint64 n, bool recalcula) {
    registro_.CarregaCabecalho(n);
    AtualizaSQL();
    if (recalcula)
        RecalculaTotais();
    atualizaCupoms();
    atualizaVolumes();
    atualizaReferenciadas();
    MostraCampos();
    // Alterar is offered only for a note that exists, has not reached the authority and is not
    // already being edited.
    alterar->setEnabled(registro_.Numero() && !NotaTransmitida() && !Edicao());
}

// One sign is enough: a receipt, the voided or cancelled mark, or an authorised or denied status.
// A note with a receipt counts as sent even when cstat is still null, which reads as 0.
bool TFrmEmitirNFE::NotaTransmitida() const {
    const int cstat = registro_.Cabecalho().value(S("cstat")).toInt();
    return !registro_.Texto(S("recibo_nfe")).isEmpty() || registro_.Texto(S("inutilizado")) == u"S" ||
           registro_.Texto(S("cancela")) == u"S" || nfe::AutorizadaNFe(cstat) || nfe::DenegadaNFe(cstat);
}

// Shows why the note was refused and moves the focus to the place to correct; for Nenhum the focus
// is left alone.
void TFrmEmitirNFE::MostraFalha(const nfe::TFalhaSalvar& f) {
    Alerta(f.mensagem);
    switch (f.destino) {
    case nfe::TDestinoFalha::Contingencia:
        paginas->setCurrentIndex(IndicePagina(S("Motivo Contingencia")));
        PaginaContingencia->justificacontingencia->setFocus();
        break;
    case nfe::TDestinoFalha::Frete:
        frete->setFocus();
        break;
    case nfe::TDestinoFalha::Referenciadas: {
        const int i = IndicePagina(S("NFes Referenciadas"));
        paginas->setCurrentIndex(i);
        paginas->widget(i)->setFocus();
        break;
    }
    case nfe::TDestinoFalha::Nenhum:
        break;
    }
}

void TFrmEmitirNFE::salvaClick() {
    Panel4->setGeometry(rect());
    Panel4->raise();
    Panel4->show();
    // Hides the waiting panel on every exit from Salva(), an exception included, since otherwise
    // it would keep covering the window.
    struct Esconde {
        QLabel* p;
        ~Esconde() { p->hide(); }
    } esconde{Panel4};
    Salva();
}

// Saves in a fixed order: read the fields, drop the lines without a product, check, post through
// Lancar, store the header, end the edit, generate the file. A refusal by the check or by Lancar
// returns with editing still on, so the user can correct the note and save again.
void TFrmEmitirNFE::Salva() {
    LeCampos();
    registro_.ApagaLinhasSemProduto();
    // Cleared at each attempt because FormClose() hands it to the manager; a value left from an
    // earlier save must not go with this one.
    transmitirNFe = false;
    AtualizaSQL();
    atualizaReferenciadas();
    if (const auto f = nfe::ConfereNota(c_, registro_.Cabecalho(), parametros_,
                                        registro_.NOTAS_REFERENCIADAS.rowCount(), registro_.nota2)) {
        MostraFalha(*f);
        return;
    }
    if (!Lancar(*this)) {
        Alerta(S("Não Foi Possivel Executar A Operação !"));
        return;
    }
    // Placed in the header before the write so that the status is stored together with the rest.
    registro_.Cabecalho().insert(S("status"), nfe::StatusSalvo(parametros_.geral_formaemissao));
    try {
        registro_.GravaCabecalho();
    } catch (const std::exception&) {
        // Whatever stopped the post, the note keeps a status.
        try {
            registro_.GravaStatus(S("Em Digitação"));
        } catch (const std::exception&) {
        }
        // The first error is passed on even if storing the status failed too; HabilitaBotoes() is
        // not reached, so the note stays open for editing.
        throw;
    }
    auto& g = nfe::GerenciadorNFe();
    if (g.Aberto())
        g.AtualizaLista();
    FlagAlterar = false;
    HabilitaBotoes(1);
    // The note is already stored and the edit closed, so a failure here does not undo the save: it
    // is reported and the status goes back to "Em Digitação".
    try {
        GerarNFE(*this);
    } catch (const std::exception& e) {
        // A Failure carries its message as a QString; other exceptions have only what(), which is
        // converted from the local 8-bit encoding.
        const auto* f = dynamic_cast<const Failure*>(&e);
        Alerta(S("Erro ao Gerar Arquivo: ") + (f ? f->message() : QString::fromLocal8Bit(e.what())));
        registro_.GravaStatus(S("Em Digitação"));
    }
}

// During an edit each tab change reads the fields, recalculates and reloads the rows, in that
// order, so the totals use what was just typed. A field that cannot be read throws before the
// recalculation.
void TFrmEmitirNFE::paginasChange() {
    if (!Edicao() || fechando_)
        return;
    LeCampos();
    RecalculaTotais();
    AtualizaSQL();
}

void TFrmEmitirNFE::PesquisaClienteClick() {
    TPesquisaDados p(this);
    p.setConnection(&c_);
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = S("clientes");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    p.TabelaPesquisa.SelectColunas = {S("codigo, nome, cnpj, cpf")};
    p.GridPesquisa.DescricaoColunas = {S("Código"), S("Nome"), S("CNPJ"), S("CPF")};
    p.GridPesquisa.NumeroColunas = 4;
    p.TituloPesquisa = S("Pesquisa De Clientes ");
    if (!p.Execute())
        return;
    // setText() does not emit editingFinished, so the name is filled from the search result here
    // and does not wait for codigo_clienteExit().
    codigo_cliente->setText(p.ResultadoPesquisa().FieldText(S("codigo")));
    nome_cliente->setText(p.ResultadoPesquisa().FieldText(S("nome")));
    PaginaProdutos->Incluir->setFocus();
}

// Looks up the typed client code and fills in the name. A blank code just clears the name; a code
// that is not a number skips the query and ends as not found.
void TFrmEmitirNFE::codigo_clienteExit() {
    if (!Edicao())
        return;
    const QString t = codigo_cliente->text().trimmed();
    if (t.isEmpty()) {
        nome_cliente->clear();
        return;
    }
    bool ok = false;
    const qint64 cod = t.toLongLong(&ok);
    db::Result r;
    if (ok)
        r = c_.exec(S("select codigo, nome from clientes where codigo = :nCod"), {{S("nCod"), cod}});
    if (!r.isEmpty()) {
        nome_cliente->setText(r.text(0, 1));
        nome_cliente->setFocus();
        return;
    }
    // The code is emptied before the message appears, so if leaving the field triggers this method
    // again, it ends in the blank branch without a second message.
    codigo_cliente->clear();
    nome_cliente->clear();
    Alerta(S("Código Não Encontrado !"));
    codigo_cliente->setFocus();
}

void TFrmEmitirNFE::cxButton7Click() {
    if (!ImportarXmlTxt)
        return;
    const QString arquivo = OpenDialog1(this);
    if (arquivo.isEmpty())
        return;
    cxButton7->setText(S("Importando..."));
    cxButton7->setEnabled(false);
    // Gives the button its text back and enables it again even when the import throws; the text
    // must match the one set in MontaJanela().
    struct Restaura {
        QPushButton* b;
        ~Restaura() {
            b->setText(QStringLiteral("Importar XML ou TXT"));
            b->setEnabled(true);
        }
    } restaura{cxButton7};
    ImportarXmlTxt(*this, arquivo);
}

void TFrmEmitirNFE::importar_pedidoClick() {
    ImportarPedidoNoEditor(*this);
}

// F2 serves two buttons in turn. The second one is chosen and tested after the first click, so it
// depends on the state that click left: novoClick() returns to the first tab, which makes the
// product button the candidate.
void TFrmEmitirNFE::TeclaF2() {
    if (incluir->isEnabled())
        incluir->click();
    QPushButton* b = NaPaginaServicos() ? PaginaServicos->incluir_servico : PaginaProdutos->Incluir;
    if (b->isEnabled())
        b->click();
}

// Works as F2 does, with alterar first and then the delete button of the service or product page.
void TFrmEmitirNFE::TeclaF3() {
    if (alterar->isEnabled())
        alterar->click();
    QPushButton* b = NaPaginaServicos() ? PaginaServicos->excluir_servico : PaginaProdutos->Excluir;
    if (b->isEnabled())
        b->click();
}

bool TFrmEmitirNFE::NaPaginaServicos() const {
    return paginas->currentIndex() == IndicePagina(S("Serviços"));
}

void TFrmEmitirNFE::keyPressEvent(QKeyEvent* e) {
    // Enter moves to the next field as Tab does; only the key presses that the focused child did
    // not use arrive here.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Decides whether the window may close. Outside an edit it always may. During one, a yes stores
// the note as a draft, without the checks and the posting of Salva(), and a no keeps the window
// open.
bool TFrmEmitirNFE::FormCloseQuery() {
    if (!Edicao())
        return true;
    auto& g = nfe::GerenciadorNFe();
    if (g.Aberto())
        g.AtualizaLista();
    if (Pergunta(S("Está Nota Ainda Não Foi Gerada, Deseja Salva-la e termina-la Mais Tarde?"))) {
        try {
            // A date that cannot be read throws here and also ends in the handler below, so an
            // unfinished field does not stop the close.
            LeCampos();
            registro_.Cabecalho().insert(S("status"), S("Em Digitação"));
            registro_.GravaCabecalho();
        } catch (const std::exception&) {
            // The close goes ahead as the user asked; at worst only the status is stored.
            registro_.GravaStatus(S("Em Digitação"));
        }
        return true;
    }
    Alerta(S("Termine de Preencher a Nota e Clique em Salvar Para Gerar a NFe"));
    return false;
}

// Hands the note's number, the transmit flag and the emission form to the manager, and then
// restores the toolbar that FormShow() had hidden.
void TFrmEmitirNFE::FormClose() {
    const auto forma = parametros_.geral_formaemissao;
    const auto n = registro_.Numero();
    nfe::EntregaAoGerenciador(nfe::GerenciadorNFe(), transmitirNFe, n, forma);
    if (contexto_.barraFerramentas)
        contexto_.barraFerramentas(true);
}

void TFrmEmitirNFE::closeEvent(QCloseEvent* e) {
    // Starts as true so that an exception inside FormCloseQuery() lets the window close; only an
    // explicit false keeps it open.
    bool fecha = true;
    ui::guarded([&] { fecha = FormCloseQuery(); });
    if (!fecha) {
        e->ignore();
        return;
    }
    ui::guarded([&] { FormClose(); });
    fechando_ = true;
    e->accept();
    QWidget::closeEvent(e);
}
