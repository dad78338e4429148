/*
 * Builds the window that lists fiscal XML documents of one kind and mails them as one archive.
 * Changes to the dates, status or customer end in CarregaLista, which fills the grid and chaves_
 * from the same query; the sending and the SAT export then work from chaves_, not from the grid.
 * The button and the unattended call share Executa, where a flag decides between message boxes
 * with questions and the main window's message log. EnviaXmlMensal drives a window of its own
 * through the same controls, so its filters must be set before it sends.
 */
#include "fiscal/uFrmEnviaXmls.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/BotaoOcupado.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_sistema.h"
#include "shell/uFrmMenu.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

TFrmEnviaXmls* FrmEnvioXmlNfeEmail = nullptr;
TFrmEnviaXmls* FrmEnviaXmlsSat = nullptr;
TFrmEnviaXmls* FrmEnviaXmlsNFCe = nullptr;
TFrmEnviaXmls* FrmEnviaXmlsCTe = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Yields a reference to the pointer itself, so that the destructor can reset it. The CTe pointer
// is returned after the switch, which gives the function a result on every path.
TFrmEnviaXmls*& Global(TTipoEnvioXml t) {
    switch (t) {
    case TTipoEnvioXml::NFe:
        return FrmEnvioXmlNfeEmail;
    case TTipoEnvioXml::SAT:
        return FrmEnviaXmlsSat;
    case TTipoEnvioXml::NFCe:
        return FrmEnviaXmlsNFCe;
    case TTipoEnvioXml::CTe:
        break;
    }
    return FrmEnviaXmlsCTe;
}

const char* const kEmailInvalido = "Favor Insira um Email Válido";

} // namespace

// The base class is constructed before membro_, so the title comes from a separate MembroEnvioXml
// call. membro_ is a reference: the member's data must outlive the window.
TFrmEnviaXmls::TFrmEnviaXmls(TTipoEnvioXml tipo, TFrmMenu& menu, QWidget* parent)
    : TJanelaRelatorio(QString::fromUtf8(MembroEnvioXml(tipo).titulo), parent, &menu.Conexao()),
      membro_(MembroEnvioXml(tipo)), menu_(menu) {
    setObjectName(S(membro_.objeto));
    NomeEmpresa = menu.ConfigSistema.NomeEmpresa;
    auto* v = new QVBoxLayout(this);
    if (*membro_.cabecalho) {
        cabecalho = new QLabel(S(membro_.cabecalho), this);
        cabecalho->setObjectName(S("lblCabecalho"));
        QFont f = cabecalho->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 4);
        cabecalho->setFont(f);
        v->addWidget(cabecalho);
    }

    auto* topo = new QHBoxLayout;
    auto* grupoPeriodo = new QGroupBox(S(membro_.grupoPeriodo), this);
    auto* gp = new QHBoxLayout(grupoPeriodo);
    de = campoData(S("de"));
    ate = campoData(S("ate"));
    // The dates are filled before any signal is connected, so they cause no query here; the first
    // reading is the CarregaLista call that ends the constructor.
    de->setText(formatDate(Clock::today()));
    ate->setText(de->text());
    gp->addWidget(new QLabel(S("De"), grupoPeriodo));
    gp->addWidget(de);
    gp->addWidget(new QLabel(S("Até"), grupoPeriodo));
    gp->addWidget(ate);
    topo->addWidget(grupoPeriodo);
    auto* grupoStatus = new QGroupBox(S(membro_.grupoStatus), this);
    auto* gs = new QHBoxLayout(grupoStatus);
    status = new QComboBox(grupoStatus);
    status->setObjectName(S("status"));
    status->addItems({S("Transmitidas"), S("Canceladas"), S("Todas")});
    gs->addWidget(status);
    topo->addWidget(grupoStatus);
    v->addLayout(topo);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(S("Código"), this), 0, 0);
    cliente = new TCampoCodigoNome(S("edtCodigo"), S("edtNome"), this);
    cliente->setConexao(&menu.Conexao());
    cliente->setTabela(S("clientes"), S("Pesquisa De "));
    cliente->setMensagemNaoEncontrado(S("Código não encontrado"));
    g->addWidget(cliente, 0, 1);
    g->addWidget(new QLabel(S("Enviar para (Email dos Destinatarios separados por virgula)"), this), 1, 0, 1,
                 2);
    edtEmail = new QLineEdit(this);
    edtEmail->setObjectName(S("edtEmail"));
    g->addWidget(edtEmail, 2, 0, 1, 2);
    v->addLayout(g);

    v->addWidget(new QLabel(S(membro_.tituloLista), this));
    lista = new QTableView(this);
    lista->setObjectName(S("lista"));
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setFocusPolicy(Qt::NoFocus);
    modelo_ = new ui::ResultModel(lista);
    QList<ui::ResultModel::Column> colunas;
    for (const TColunaEnvioXml& c : membro_.colunas)
        colunas.append({S(c.campo), S(c.titulo)});
    modelo_->setColumns(colunas);
    lista->setModel(modelo_);
    lista->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(lista, 1);

    auto* botoes = botoesConfirmaCancela(Confirmar, Cancelar);
    Confirmar->setObjectName(S("Confirmar"));
    Confirmar->setText(S(membro_.botao));
    Cancelar->setObjectName(S("Cancelar"));
    if (membro_.tipo == TTipoEnvioXml::SAT) {
        btnExportar = new QPushButton(S("Exportar Xmls"), this);
        btnExportar->setObjectName(S("btnExportar"));
        botoes->insertWidget(0, btnExportar);
        ui::connectGuarded(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    }
    v->addLayout(botoes);
    resize(sizeHint());

    // The typed addresses read in capitals, as the field always showed them.
    ui::connectGuarded(edtEmail, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Text already in capitals returns at once. Otherwise it is replaced with the signals
        // blocked, so this handler does not call itself, and the cursor goes back to its place
        // because setText moves it to the end: without that, a letter typed mid-address would
        // throw the user to the last character.
        const QString maiusculo = t.toUpper();
        if (maiusculo == t)
            return;
        const int pos = edtEmail->cursorPosition();
        const QSignalBlocker b(edtEmail);
        edtEmail->setText(maiusculo);
        edtEmail->setCursorPosition(pos);
    });
    for (QLineEdit* e : {de, ate})
        ui::connectGuarded(e, &QLineEdit::textChanged, this, [this] {
            // porLancado_ remembers which control changed last: a date or the status clears it,
            // the customer sets it. It has to change before CarregaLista, which copies it into the
            // filter.
            porLancado_ = false;
            CarregaLista();
        });
    ui::connectGuarded(status, &QComboBox::currentIndexChanged, this, [this] {
        porLancado_ = false;
        CarregaLista();
    });
    auto clienteMudou = [this] {
        porLancado_ = true;
        CarregaLista();
    };
    ui::connectGuarded(cliente->codigo, &QLineEdit::editingFinished, this, clienteMudou);
    ui::connectGuarded(cliente, &TCampoCodigoNome::pesquisado, this, clienteMudou);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    instalaTeclas();
    CarregaLista();
}

QSize TFrmEnviaXmls::sizeHint() const {
    return QSize(820, 560).expandedTo(TJanelaRelatorio::sizeHint());
}

// The shared pointer is cleared only when it points to this very window. One opened by
// EnviaXmlMensal is not registered there by that function, and closing it must not drop the
// pointer to another open window of the same kind.
TFrmEnviaXmls::~TFrmEnviaXmls() {
    ui::markClosing(this);
    TFrmEnviaXmls*& g = Global(membro_.tipo);
    if (g == this)
        g = nullptr;
}

// Esc closes, and Enter advances in enterAvanca, only for the kinds whose member data has teclas
// set; in the others both keys are left without these effects.
void TFrmEnviaXmls::teclaEsc() {
    if (membro_.teclas)
        close();
}

bool TFrmEnviaXmls::enterAvanca(QWidget* w) const {
    return membro_.teclas && TJanelaRelatorio::enterAvanca(w);
}

// A date that cannot be read goes in as a null QDate; Executa, in contrast, refuses to run without
// both dates.
QString TFrmEnviaXmls::Periodo() const {
    return TextoPeriodoXml(data(de).value_or(QDate()), data(ate).value_or(QDate()));
}

// A kind without a parametroPasta reads no setting and passes an empty folder; PastaRaizEnvioXml
// gets that and the program's folder to settle the root.
QString TFrmEnviaXmls::PastaRaiz() const {
    const QString pasta =
        *membro_.parametroPasta ? menu_.ParametrosNFE.text(S(membro_.parametroPasta)) : QString();
    return PastaRaizEnvioXml(membro_, pasta, menu_.PastaExecutavel());
}

// While a date is incomplete the method returns before touching anything, so the grid and chaves_
// keep the last valid reading together.
void TFrmEnviaXmls::CarregaLista() {
    const auto d1 = data(de), d2 = data(ate);
    if (!d1 || !d2)
        return;
    TFiltroEnvioXml f;
    f.de = *d1;
    f.ate = *d2;
    // The combo's order must match TStatusEnvioXml, since the index is cast directly. An index of
    // -1, meaning no selection, becomes 0.
    f.status = TStatusEnvioXml(std::max(0, status->currentIndex()));
    f.cliente = cliente->Codigo().value_or(0);
    f.porLancado = porLancado_;
    // The store narrows the list only while the main window's selector exists and is visible;
    // otherwise the filter keeps its default store.
    if (menu_.seleciona_empresa() && menu_.seleciona_empresa()->isVisible())
        f.loja = menu_.RetornaEmpresaSelecionada();
    db::Result r = ListaEnvioXml(conexao(), membro_, f);
    // The keys are taken from the result before it is moved into the model; after the move r can
    // no longer be read.
    chaves_ = ChavesListaXml(membro_, r);
    modelo_->setResult(std::move(r));
}

// Unattended, the text goes to the main window's messages and the focus is ignored. With a user,
// the focus moves only after the box is closed, landing on the field to correct.
void TFrmEnviaXmls::Avisa(bool semUsuario, const QString& texto, QWidget* foco) {
    if (semUsuario) {
        menu_.MostraMensagemSistema(texto);
        return;
    }
    Alerta(texto);
    if (foco)
        foco->setFocus();
}

void TFrmEnviaXmls::ConfirmarClick() {
    Executa(false, {});
}

// Both handlers turn an exception into a system message and false, so it does not reach the
// caller. When a check in Executa refuses the run, concluido is discarded uncalled: the caller
// must then rely on the returned value.
bool TFrmEnviaXmls::EnviarSemClicarNoBotao(std::function<void(bool)> concluido) {
    try {
        return Executa(true, std::move(concluido));
    } catch (const Failure& f) {
        menu_.MostraMensagemSistema(f.message());
        return false;
    } catch (const std::exception& e) {
        menu_.MostraMensagemSistema(S("Ocorreu um erro inesperado: ") + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// Runs in a fixed order: dates, SAT report, folder, recipients, list, archive, mail. Each refusal
// returns false before anything is mailed.
bool TFrmEnviaXmls::Executa(bool semUsuario, std::function<void(bool)> concluido) {
    const auto d1 = data(de), d2 = data(ate);
    if (!d1 || !d2) {
        Avisa(semUsuario, S("Período Incorreto !"), de);
        return false;
    }
    const QString periodo = TextoPeriodoXml(*d1, *d2);
    const QDir programa(menu_.PastaExecutavel());
    const bool sat = membro_.tipo == TTipoEnvioXml::SAT;
    const QString pdf = programa.filePath(NomeRelatorioVendasXml(periodo));
    // The sales report is made only for SAT with a user present, and is attached further down.
    if (sat && !semUsuario)
        GeraRelatorioVendasXml(conexao(), *d1, *d2, pdf, windowTitle(), NomeEmpresa);

    const QString raiz = PastaRaiz();
    // The folder is checked only for kinds that carry a warning text for it; the others go on with
    // whatever PastaRaiz gave.
    if (*membro_.avisoPasta && (raiz.isEmpty() || !QFileInfo(raiz).isDir())) {
        Avisa(semUsuario, S(membro_.avisoPasta));
        return false;
    }
    // Only the trimmed length is tested: "A@" has 2 characters and is refused, while 3 characters
    // pass.
    if (edtEmail->text().trimmed().length() <= 2) {
        Avisa(semUsuario, S(kEmailInvalido), edtEmail);
        return false;
    }
    // An empty list always warns, but ends the run only for kinds without listaVaziaContinua.
    if (chaves_.isEmpty()) {
        Avisa(semUsuario, S(membro_.avisoListaVazia));
        if (!membro_.listaVaziaContinua)
            return false;
    }

    // Lives until Executa returns, so it covers the collecting, the question and the mailing. Both
    // texts are the current caption.
    const TBotaoOcupado ocupado(Confirmar, Confirmar->text(), Confirmar->text());
    const TColetaXml coleta = ColetaXmls(
        conexao(), membro_, chaves_, periodo, raiz, programa.filePath(NomeArquivoZipXml(membro_, periodo)),
        sat && semUsuario, [&] {
            Avisa(semUsuario, S("Erro na Compactação, alguns arquivos podem não estar no devido caminho!"));
        });
    // Missing files stop an unattended run, as nobody can answer the question; a user may accept
    // an incomplete archive. The compactado test below still applies after a yes.
    if (!coleta.mensagemFaltando.isEmpty()) {
        if (semUsuario) {
            menu_.MostraMensagemSistema(coleta.mensagemFaltando);
            return false;
        }
        Alerta(coleta.mensagemFaltando);
        if (!Pergunta(S("Continuar assim mesmo?")))
            return false;
    }
    if (!coleta.compactado) {
        Avisa(semUsuario, S(membro_.erroCompactar));
        return false;
    }

    const auto& p = menu_.ParametrosNFE;
    // The recipients are typed with "," between them; the mail job takes ";".
    const QString destinatarios = edtEmail->text().trimmed().replace(u',', u';');
    const QString assunto = p.text(S("email_assunto")).trimmed();
    const QString corpo = p.text(S("email_mensagem")).trimmed();
    const int codigo = int(cliente->Codigo().value_or(0));
    QStringList anexos{coleta.arquivoZip};
    // Leaves before the PDF is considered, so a report left on disk by an earlier manual run is
    // not attached here. True means handed over, not delivered.
    if (semUsuario) {
        menu_.EnviaEmailSemUsuario(destinatarios, assunto, codigo, anexos, corpo, std::move(concluido));
        return true;
    }
    if (sat && QFileInfo::exists(pdf))
        anexos << pdf;
    const bool alteraAssunto = p.text(S("email_permitealterar_assunto")) == u"S";
    const bool alteraMensagem = p.text(S("email_permitealterar_mensagem")) == u"S";
    // Example: subject "N" and message "S" open the compose window for most rules, but not for a
    // kind with composicaoSoPeloAssunto, where the message permission does not count.
    const bool abrirTela =
        membro_.composicaoSoPeloAssunto ? alteraAssunto : (alteraAssunto || alteraMensagem);
    // Without avisaFalhaEnvio an exception from the mailing leaves Executa and reaches the guarded
    // click handler; with it, the user sees the fixed text below and the result is false.
    if (!membro_.avisaFalhaEnvio) {
        menu_.EnviaEmail(destinatarios, assunto, abrirTela, codigo, anexos, corpo);
        return true;
    }
    try {
        menu_.EnviaEmail(destinatarios, assunto, abrirTela, codigo, anexos, corpo);
    } catch (const std::exception&) {
        Alerta(S("Ocorreu Algum Problema Durante o Envio dos E-mails!"));
        return false;
    }
    return true;
}

// Exports the documents of the current chaves_, so the filters on screen decide what is written.
// An empty folder, as when nothing was chosen, ends it quietly.
void TFrmEnviaXmls::btnExportarClick() {
    const QString pasta = BrowseDialog(S("Selecione a pasta dos Xmls"));
    if (pasta.isEmpty())
        return;
    const TBotaoOcupado ocupado(btnExportar, S("Exportando..."), S("Exportar Xmls"));
    ExportaXmlsSat(conexao(), chaves_, QDir::fromNativeSeparators(pasta));
    Aviso(S("Arquivos Gerados co Sucesso"));
}

// Only nome 1 selects SAT; any other value gives NF-e. The window deletes itself on closing, so w
// must not be used after the close below.
bool EnviaXmlMensal(TFrmMenu& menu, int nome, const QDate& de, const QDate& ate, const QString& emails,
                    std::function<void(bool enviado)> concluido) {
    auto* w = new TFrmEnviaXmls(nome == 1 ? TTipoEnvioXml::SAT : TTipoEnvioXml::NFe, menu);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = menu.AreaMDI()->addSubWindow(w);
    sub->show();
    // Each change goes through the window's own handlers, which read the list again.
    w->de->setText(formatDate(de));
    // The list is read after each of these assignments. After the first one it still has the old
    // final date, so only the reading that follows the last change has the full filter.
    w->ate->setText(formatDate(ate));
    w->status->setCurrentIndex(int(TStatusEnvioXml::Todas));
    w->edtEmail->setText(emails);
    const bool ok = w->EnviarSemClicarNoBotao(std::move(concluido));
    if (ok)
        sub->close();
    return ok;
}
