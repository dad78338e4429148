/*
 * Fetches an NF-e from the public portal through a hidden browser, with the user typing the key
 * and the captcha. ConectarSefaz loads the portal's form, MostraFormulario shows its captcha and
 * keeps the page, and btnConsultarClick sends that page back filled in. Pages from both steps pass
 * through wbNFeWebDocumentComplete, which shows the form again or turns a result into an XML file.
 * ArquivoGerado then holds what GerarXML returned and the dialog is accepted.
 */
#include "fiscal/uFrmConsultaNFeSefaz.h"

#include "fiscal/ConsultaPortais.h"
#include "fiscal/GeracaoXmlPortal.h"
#include "platform/ui/Guard.h"
#include "shell/InstalacaoFiscal.h"
#include "shell/funcoes_mensagens.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kTitulo = S("Consultar NFe");

// The grid becomes item 0 of the vertical layout. The constructor finds it again by that position,
// so nothing may be inserted ahead of it.
QGridLayout* Grade(QWidget* w) {
    auto* v = new QVBoxLayout(w);
    auto* g = new QGridLayout;
    v->addLayout(g);
    return g;
}

} // namespace

// The layout is already built in the initialiser list, through Grade(this). edtNFe and edtCaptcha
// copy pointers out of campos, so campos must be declared before them in the class.
TFrmImportarNFeSefaz::TFrmImportarNFeSefaz(QWidget* parent, QString pastaPrograma)
    : QDialog(parent), campos(this, Grade(this), S("edtNFe"), 6), edtNFe(campos.chave),
      edtCaptcha(campos.edtCaptcha), pasta_(std::move(pastaPrograma)) {
    setObjectName(S("FrmImportarNFeSefaz"));
    setWindowTitle(S("Importar Dados da NFe da Sefaz"));
    btnConsultar = new QPushButton(S("Importar"), this);
    btnConsultar->setObjectName(S("btnConsultar"));
    // Keeps Enter in a text box from pressing this button, which a dialog would otherwise allow.
    btnConsultar->setAutoDefault(false);
    campos.btnConsultar = btnConsultar;
    auto* grade = static_cast<QGridLayout*>(layout()->itemAt(0)->layout());
    grade->addWidget(btnConsultar, 1, 2);
    layout()->addWidget(campos.lblProcessando);
    ui::connectGuarded(btnConsultar, &QPushButton::clicked, this, [this] { btnConsultarClick(); });
    ui::connectGuarded(campos.btnRecarregar, &QToolButton::clicked, this, [this] { btnRecarregarClick(); });

    // FormCreate
    ArquivoGerado.clear();
    arquivoPagina_ = QDir(pasta_).filePath(S("consultaSefaz.html"));
    const TInstalacaoFiscal instalacao = LeInstalacaoFiscal(pasta_);
    QString falta;
    endereco_ = EnderecoConsultaNFe(instalacao, &falta);
    wbNFeWeb_ = net::NavegadorOculto(ConfiguracaoPortal(instalacao.RaizesPortalNFe));
    // Sized for the captcha, which shows only once the portal's form is loaded.
    setMinimumSize(minimumSizeHint());
    campos.grbCaptcha->hide();
    btnConsultar->hide();
    // Without an address the window opens disabled, naming the missing setting, and no connection
    // is scheduled. ConectarSefaz repeats the test because the reload button calls it too.
    if (endereco_.isEmpty()) {
        campos.Status(S("Portal da NF-e não configurado: %1 no arquivo Fiscal.ini.").arg(falta));
        campos.Habilita(false);
        return;
    }
    // The zero timer puts the first access off until the event loop runs, after the constructor
    // has returned. With this as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] { ui::guarded(this, [this] { ConectarSefaz(); }); });
}

TFrmImportarNFeSefaz::~TFrmImportarNFeSefaz() = default;

void TFrmImportarNFeSefaz::ConectarSefaz() {
    if (endereco_.isEmpty())
        return;
    edtNFe->clear();
    edtCaptcha->clear();
    campos.grbCaptcha->hide();
    btnConsultar->hide();
    campos.Status(S("Acessando Portal, Aguarde..."));
    Navega([this] { return wbNFeWeb_.abre(endereco_); }, true);
}

// Runs one navigation and handles its outcome. An unexpected failure while sending the form
// (recarga false) reloads it through ConectarSefaz, which navigates with recarga true; if that
// fails as well, the chain ends there, so one press causes at most one reload.
void TFrmImportarNFeSefaz::Navega(const std::function<QList<net::PaginaHtml>()>& carrega, bool recarga) {
    // The leading :: selects the free function; without it the name would resolve to this method.
    const Navegacao n = ::Navega(carrega);
    if (n.desfecho == DesfechoNavegacao::Paginas) {
        for (const net::PaginaHtml& p : n.paginas)
            wbNFeWebDocumentComplete(p);
        return;
    }
    campos.SemPagina(n.mensagem, kTitulo, formulario_.has_value());
    // Once reloaded, the form stays as it is: a portal that keeps failing is not asked again.
    if (n.desfecho == DesfechoNavegacao::Inesperada && !recarga)
        ConectarSefaz();
}

void TFrmImportarNFeSefaz::wbNFeWebDocumentComplete(const net::PaginaHtml& pagina) {
    const PaginaPortal a = AnalisaPaginaNFe(pagina.texto());
    // An error does not end the handling: when the page has no result, the form is shown again
    // below for another try.
    if (!a.erro.isEmpty())
        Erro(a.erro, kTitulo);
    if (!a.resultado) {
        MostraFormulario(pagina, a.limpaCaptcha);
        return;
    }
    // Must be written before GerarXML, which takes the path of this file as its input. If the file
    // does not exist afterwards, the dialog stays open.
    GravaTextoAnsi(arquivoPagina_, net::SemTags(pagina.htmlInterno()));
    campos.Habilita(true);
    campos.Status(S("Consulta Finalizada!"));
    if (QFile::exists(arquivoPagina_)) {
        ArquivoGerado = GerarXML(arquivoPagina_, pasta_);
        accept();
    }
}

void TFrmImportarNFeSefaz::MostraFormulario(const net::PaginaHtml& pagina, bool limpaCaptcha) {
    const net::ElementoHtml* imagem = pagina.porId(idsNFe::imagem);
    // Both elements are needed: the image to show the captcha, the button to send the form. A page
    // lacking either is not kept as the form.
    if (!imagem || !pagina.porId(idsNFe::consultar)) {
        campos.SemPagina(S("O portal respondeu com uma página inesperada."), kTitulo, false);
        return;
    }
    const QString png = QDir(pasta_).filePath(S("captcha.png"));
    // Removed first so that a failed write cannot leave the previous captcha on disk. The screen
    // uses the bytes directly and does not depend on the file.
    QFile::remove(png);
    const QByteArray bytes = CaptchaPng(imagem->src);
    QFile f(png);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    f.close();
    campos.MostraCaptcha(bytes);
    // Kept whole because btnConsultarClick submits this very page, the one the displayed captcha
    // belongs to.
    formulario_ = pagina;
    campos.FormularioPronto(limpaCaptcha);
}

void TFrmImportarNFeSefaz::btnConsultarClick() {
    // Cleared before the checks, so an attempt that stops early does not leave the result of an
    // earlier one.
    ArquivoGerado.clear();
    if (!campos.ConfereAntesDeEnviar(6, kTitulo) || !formulario_)
        return;
    const QString chave = ChaveSemSeparadores(edtNFe->text());
    const QString captcha = edtCaptcha->text();
    campos.Habilita(false);
    campos.Status(S("Consultando CF-e, Aguarde..."));
    // A copy, so the page being sent stays the same whatever happens to formulario_ while the
    // request runs.
    const net::PaginaHtml pagina = *formulario_;
    Navega(
        [&] {
            return wbNFeWeb_.envia(pagina, {{idsNFe::chave, chave}, {idsNFe::captcha, captcha}},
                                   idsNFe::consultar);
        },
        false);
}

void TFrmImportarNFeSefaz::btnRecarregarClick() {
    ConectarSefaz();
}
