/*
 * Looks up a receipt on the state's portal through a hidden browser, with only the key, the
 * captcha and a status line in the clerk's view. Every load or submission goes through Navega,
 * which hands the pages that came back to wbCFeWebDocumentComplete; that one either shows the form
 * with its captcha or saves the answer and opens it in a modal window. formulario_ keeps the last
 * form page, and a query is sent from it, so nothing can be sent before a form was loaded. When an
 * address is configured, the constructor queues the first connection by itself.
 */
#include "fiscal/uFrmConsultarCFeSat.h"

#include "fiscal/ConsultaPortais.h"
#include "fiscal/ufrmRespostaCFe.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/InstalacaoFiscal.h"
#include "shell/funcoes_mensagens.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::fiscal;

TFrmConsutarCfeSAT* FrmConsutarCfeSAT = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kTitulo = S("Consultar CF-e");

// A captcha picture is a few KB.
constexpr qsizetype kLimiteCaptcha = 512 * 1024;

// Runs inside the constructor's initializer list, because campos needs the grid to place its
// fields in. The title becomes item 0 of the window's layout and the grid item 1.
QGridLayout* Grade(QWidget* w) {
    auto* v = new QVBoxLayout(w);
    auto* titulo = new QLabel(S("Consulta CF-e (SAT)"), w);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    titulo->setFont(f);
    v->addWidget(titulo);
    auto* g = new QGridLayout;
    v->addLayout(g);
    return g;
}

// Compares whole addresses after resolving "." and ".." segments: a path "/a/../b" equals "/b",
// but a different query string makes them differ.
bool MesmoEndereco(const QString& a, const QString& b) {
    return QUrl(a).adjusted(QUrl::NormalizePathSegments) == QUrl(b).adjusted(QUrl::NormalizePathSegments);
}

} // namespace

// edtCFe and edtCaptcha are only other names for controls that campos creates, so campos has to be
// declared before them in the class.
TFrmConsutarCfeSAT::TFrmConsutarCfeSAT(QWidget* parent, QString pastaPrograma)
    : QWidget(parent), campos(this, Grade(this), S("edtCFe"), 4), edtCFe(campos.chave),
      edtCaptcha(campos.edtCaptcha), pasta_(std::move(pastaPrograma)) {
    setObjectName(S("FrmConsutarCfeSAT"));
    setWindowTitle(S("Consultar SAT na Sefaz"));
    btnConsultar = new QPushButton(S("Consultar"), this);
    btnConsultar->setObjectName(S("btnConsultar"));
    campos.btnConsultar = btnConsultar;
    btnIniciarConsulta = new QPushButton(S("Conectar ao portal"), this);
    btnIniciarConsulta->setObjectName(S("btnIniciarConsulta"));
    // Item 1 is the grid Grade added after the title; a widget inserted above it would make this
    // cast wrong.
    auto* grade = static_cast<QGridLayout*>(layout()->itemAt(1)->layout());
    grade->addWidget(btnConsultar, 1, 2);
    grade->addWidget(btnIniciarConsulta, 3, 0, 1, 3);
    layout()->addWidget(campos.lblProcessando);
    ui::connectGuarded(btnConsultar, &QPushButton::clicked, this, [this] { btnConsultarClick(); });
    ui::connectGuarded(btnIniciarConsulta, &QPushButton::clicked, this,
                       [this] { btnIniciarConsultaClick(); });
    ui::connectGuarded(campos.btnRecarregar, &QToolButton::clicked, this, [this] { btnRecarregarClick(); });

    // FormCreate
    arquivoCaptcha_ = QDir(pasta_).filePath(S("captcha.jpg"));
    arquivoConsulta_ = QDir(pasta_).filePath(S("consulta.html"));
    const TInstalacaoFiscal instalacao = LeInstalacaoFiscal(pasta_);
    QString falta;
    endereco_ = EnderecoConsultaSat(instalacao, &falta);
    enderecoCancelado_ = instalacao.EnderecoCfeCancelado;
    // Assigned here and not in the initializer list, since its configuration comes from the
    // settings just read.
    wbCFeWeb_ = net::NavegadorOculto(ConfiguracaoPortal(instalacao.RaizesConsultaSat));
    // Sized for the captcha, which shows only once the portal's form is loaded.
    setMinimumSize(minimumSizeHint());
    // Hidden only after the minimum size was taken, because a layout leaves hidden widgets out of
    // its size hint.
    campos.grbCaptcha->hide();
    btnConsultar->hide();
    btnIniciarConsulta->hide();
    // Without an address the fields go off, both buttons stay hidden and no connection is queued.
    if (endereco_.isEmpty()) {
        campos.Status(S("Consulta do CF-e não configurada: %1 no arquivo Fiscal.ini.").arg(falta));
        campos.Habilita(false);
        return;
    }
    // Waits for the event loop, so the constructor has finished before the portal is loaded.
    // click() works on a hidden button but does nothing on a disabled one.
    QTimer::singleShot(0, this, [this] { ui::guarded(this, [this] { btnIniciarConsulta->click(); }); });
}

TFrmConsutarCfeSAT::~TFrmConsutarCfeSAT() {
    if (FrmConsutarCfeSAT == this)
        FrmConsutarCfeSAT = nullptr;
}

void TFrmConsutarCfeSAT::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Starts from nothing: the typed key is dropped too, while btnRecarregarClick keeps it.
void TFrmConsutarCfeSAT::btnIniciarConsultaClick() {
    edtCFe->clear();
    edtCaptcha->clear();
    campos.grbCaptcha->hide();
    btnConsultar->hide();
    btnIniciarConsulta->setEnabled(false);
    campos.Status(S("Acessando Portal, Aguarde..."));
    Navega([this] { return wbCFeWeb_.abre(endereco_); }, true);
}

void TFrmConsutarCfeSAT::btnRecarregarClick() {
    campos.grbCaptcha->hide();
    btnConsultar->hide();
    btnIniciarConsulta->setEnabled(false);
    campos.Status(S("Recarregando Captcha, Aguarde..."));
    Navega([this] { return wbCFeWeb_.abre(endereco_); }, true);
}

// Pages are handled before the outcome is looked at. On a failure btnIniciarConsulta is enabled
// here, as perhaps no page reached the handler that does it. The automatic reload passes `recarga`
// as true, so it happens at most once for each submission.
void TFrmConsutarCfeSAT::Navega(const std::function<QList<net::PaginaHtml>()>& carrega, bool recarga) {
    const Navegacao n = ::Navega(carrega);
    for (const net::PaginaHtml& p : n.paginas)
        wbCFeWebDocumentComplete(p);
    if (n.desfecho == DesfechoNavegacao::Paginas)
        return;
    campos.SemPagina(n.mensagem, kTitulo, formulario_.has_value());
    btnIniciarConsulta->setEnabled(true);
    // Once reloaded, the form stays as it is: a portal that keeps failing is not asked again.
    if (n.desfecho == DesfechoNavegacao::Inesperada && !recarga)
        btnRecarregarClick();
}

void TFrmConsutarCfeSAT::wbCFeWebDocumentComplete(const net::PaginaHtml& pagina) {
    // Frames and pages at other addresses are not the query's.
    if (!MesmoEndereco(pagina.url(), endereco_))
        return;
    // Enables the button on every way out, also when saving the captcha throws or after the
    // answer's window is closed. It stands below the address check, so a foreign frame does not
    // trigger it.
    struct Conectar {
        QPushButton* b;
        ~Conectar() { b->setEnabled(true); }
    } conectar{btnIniciarConsulta};
    const PaginaPortal a = AnalisaPaginaSat(pagina.texto());
    if (!a.erro.isEmpty())
        Erro(a.erro, kTitulo);
    // A page without a result is taken as the form again, with or without an error message before
    // it.
    if (!a.resultado) {
        MostraFormulario(pagina, a.limpaCaptcha);
        return;
    }
    GravaTextoAnsi(arquivoConsulta_, RecortaRespostaCfe(pagina.htmlInterno()));
    campos.Habilita(true);
    campos.Status(S("Consulta Finalizada!"));
    if (QFile::exists(arquivoConsulta_)) {
        ui::Modal<TfrmRespostaCFe> r(this, arquivoConsulta_, enderecoCancelado_);
        r.exec();
        raise();
        activateWindow();
    }
}

// Only an image whose address has the captcha's path and the portal's own host and port is
// downloaded. The page is kept in formulario_ last: if the picture cannot be written, the earlier
// form stays.
void TFrmConsutarCfeSAT::MostraFormulario(const net::PaginaHtml& pagina, bool limpaCaptcha) {
    const QUrl portal(endereco_);
    for (const QString& imagem : pagina.imagens()) {
        const QUrl u(imagem);
        if (!imagem.contains(CaminhoCaptchaSat()) || u.host() != portal.host() || u.port() != portal.port())
            continue;
        // Removed before the download, so a failure does not leave the previous captcha on disk.
        QFile::remove(arquivoCaptcha_);
        const QByteArray bytes = wbCFeWeb_.baixa(imagem, kLimiteCaptcha);
        QFile f(arquivoCaptcha_);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw Failure(S("Não foi possível gravar o arquivo %1.").arg(arquivoCaptcha_), f.errorString());
        f.close();
        campos.MostraCaptcha(bytes);
    }
    formulario_ = pagina;
    campos.FormularioPronto(limpaCaptcha);
}

void TFrmConsutarCfeSAT::btnConsultarClick() {
    if (!campos.ConfereAntesDeEnviar(4, kTitulo))
        return;
    // Answering no to the first question changes nothing. The second one decides only whether the
    // key is cleared; the reload follows either way. The file is removed before it, so the next
    // click gets past this block and submits.
    if (QFile::exists(arquivoConsulta_)) {
        if (!Pergunta(S("É necessário recarregar a página, deseja continuar?"), kTitulo))
            return;
        if (Pergunta(S("Deseja limpar a chave do CF-e?"), kTitulo))
            edtCFe->clear();
        edtCaptcha->clear();
        QFile::remove(arquivoConsulta_);
        campos.btnRecarregar->click();
        return;
    }
    if (!formulario_)
        return;
    // The page takes the key as the field shows it, with its separators.
    const QString chave = edtCFe->text().trimmed();
    const QString captcha = edtCaptcha->text();
    campos.Habilita(false);
    btnIniciarConsulta->setEnabled(false);
    campos.Status(S("Consultando CF-e, Aguarde..."));
    // A copy, so the page being sent does not depend on formulario_, which MostraFormulario
    // replaces when the portal answers with a form.
    const net::PaginaHtml pagina = *formulario_;
    Navega(
        [&] {
            return wbCFeWeb_.envia(pagina, {{idsSat::chave, chave}, {idsSat::captcha, captcha}},
                                   idsSat::consultar);
        },
        false);
}
