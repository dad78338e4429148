/*
 * Builds the CT-e editor and takes one record, Cte, through opening, typing, storing and
 * generation. The four pages move the data: Mostra brings the record to the controls and Le brings
 * the controls back, both called over paginas_. edicao_ says whether an edit is open, and
 * DefineEdicao sets it together with the buttons and pages. Saving reads the pages, validates,
 * stores and then generates; success ends the edit, a refusal leaves it open. Closing in the
 * middle of an edit stores what was typed.
 */
#include "fiscal/uFrmEmitirCte.h"

#include "fiscal/GeracaoCte.h"
#include "fiscal/PaginaGeralCte.h"
#include "fiscal/PaginasCte.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_mensagens.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace tulvar;

TFrmEmitirCte* FrmEmitirCte = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Shared by the button's creation and by the guard in salvarClick that puts the caption back after
// "Gerando...".
const char kSalvar[] = "Salvar e Gerar - [F4]";

// The values are tab indexes: their order has to match the titles and the addTab calls in
// MontaJanela.
enum Pagina { kGeral, kEnvolvidos, kValores, kInformacoes };

} // namespace

TFrmEmitirCte::TFrmEmitirCte(db::Connection& c, TContextoEditorCte contexto, QWidget* parent)
    : QWidget(parent), Cte(c), parametros(S("parametros")), c_(c), contexto_(std::move(contexto)) {
    setObjectName(S("FrmEmitirCte"));
    setWindowTitle(S("Emissão de CTe (Conhecimento de Transporte Eletrônico)"));
    // Only sets the query and its parameters; Gera opens it.
    parametros.setSQL(S("SELECT * FROM parametros_nota WHERE estacao = :pEst and loja = :wL"),
                      {{S("pEst"), contexto_.estacao}, {S("wL"), contexto_.loja}});
    // Has to come before CarregaDadosCte, which walks the pages created here.
    MontaJanela();
    Cte.Abre();
    CarregaDadosCte();
    DefineEdicao(false);
    alterar->setEnabled(false);
    paginas->setCurrentIndex(kGeral);
}

TFrmEmitirCte::~TFrmEmitirCte() {
    if (FrmEmitirCte == this)
        FrmEmitirCte = nullptr;
}

void TFrmEmitirCte::MontaJanela() {
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    incluir = BotaoCte(this, "incluir", "Novo CTe - [F2]");
    alterar = BotaoCte(this, "alterar", "Alterar - [F3]");
    salvar = BotaoCte(this, "salvar", kSalvar);
    for (QPushButton* b : {incluir, alterar, salvar}) {
        b->setMinimumHeight(32);
        barra->addWidget(b);
    }
    barra->addStretch();
    raiz->addLayout(barra);

    paginas = new QTabWidget(this);
    paginas->setObjectName(S("paginas"));
    const char* const titulos[] = {"Geral", "Envolvidos", "Valores", "Informações Adicionais"};
    QWidget* p[4];
    for (int k = 0; k < 4; ++k) {
        p[k] = new QWidget(paginas);
        paginas->addTab(p[k], QString::fromUtf8(titulos[k]));
    }
    PaginaGeral = new TPaginaGeralCte(p[kGeral], *this);
    PaginaEnvolvidos = new TPaginaEnvolvidosCte(p[kEnvolvidos], *this);
    PaginaValores = new TPaginaValoresCte(p[kValores], *this);
    PaginaInformacoes = new TPaginaInformacoesCte(p[kInformacoes], *this);
    // paginas_ owns the four pages; the typed pointers are only for reaching their particular
    // controls and must not be deleted.
    paginas_.emplace_back(PaginaGeral);
    paginas_.emplace_back(PaginaEnvolvidos);
    paginas_.emplace_back(PaginaValores);
    paginas_.emplace_back(PaginaInformacoes);
    raiz->addWidget(paginas, 1);

    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(alterar, &QPushButton::clicked, this, [this] { alterarClick(); });
    ui::connectGuarded(salvar, &QPushButton::clicked, this, [this] { salvarClick(); });
    // The key acts only while the focus is inside this editor, and only if its button is enabled:
    // F4 outside an edit does nothing.
    const auto atalho = [this](QKeySequence k, QPushButton* b) {
        auto* s = new QShortcut(k, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        ui::connectGuarded(s, &QShortcut::activated, this, [b] {
            if (b->isEnabled())
                b->click();
        });
    };
    atalho(Qt::Key_F2, incluir);
    atalho(Qt::Key_F3, alterar);
    atalho(Qt::Key_F4, salvar);
    resize(1000, 640);
}

// Turns alterar off when an edit starts but does not turn it on when one ends, since that depends
// on the CT-e. Callers set it afterwards, as AbreCte and Gera do.
void TFrmEmitirCte::DefineEdicao(bool edicao) {
    edicao_ = edicao;
    incluir->setEnabled(!edicao);
    salvar->setEnabled(edicao);
    if (edicao)
        alterar->setEnabled(false);
    for (auto& p : paginas_)
        p->DefineEdicao(edicao);
}

void TFrmEmitirCte::CarregaDadosCte() {
    for (auto& p : paginas_)
        p->Mostra();
}

void TFrmEmitirCte::GravarDadosCte() {
    for (auto& p : paginas_)
        p->Le();
}

void TFrmEmitirCte::AtualizaReferenciadas() {
    PaginaGeral->GridReferenciadas->Atualiza();
}

void TFrmEmitirCte::AtualizaUnidades() {
    PaginaGeral->GridUnidades->Atualiza();
}

void TFrmEmitirCte::AtualizaComponentes() {
    PaginaValores->GridComponentes->Atualiza();
}

// Refuses while an edit is open, because opening would replace the row and lose what was typed.
void TFrmEmitirCte::AbreCte(std::optional<qint64> numero) {
    if (edicao_)
        throw Failure(S("Termine o CTe em digitação antes de abrir outro."));
    if (numero)
        Cte.DefineConsulta(S(cte::kConsultaCte), {{S("pNum"), *numero}});
    else
        Cte.DefineConsulta(S(cte::kConsultaNovoCte));
    Cte.Abre();
    CarregaDadosCte();
    AtualizaReferenciadas();
    AtualizaUnidades();
    AtualizaComponentes();
    DefineEdicao(false);
    // Set after DefineEdicao and before FocoNaBarra, which chooses between the two buttons by
    // whether this one is enabled.
    alterar->setEnabled(Cte.Numero() && Cte.Texto(S("status")) != u"Autorizado o uso do CT-e");
    paginas->setCurrentIndex(kGeral);
    FocoNaBarra();
}

// The pages are off outside an edit, so the focus they held goes to the bar, where F2 and F3 act.
void TFrmEmitirCte::FocoNaBarra() {
    (alterar->isEnabled() ? alterar : incluir)->setFocus();
}

// The row is created first, then shown, and only then are the pages enabled; the focus comes last
// because a disabled control cannot take it.
void TFrmEmitirCte::incluirClick() {
    Cte.Novo(Clock::today());
    CarregaDadosCte();
    AtualizaReferenciadas();
    AtualizaUnidades();
    AtualizaComponentes();
    DefineEdicao(true);
    paginas->setCurrentIndex(kGeral);
    PaginaGeral->emissao->setFocus();
}

// Same order as for a new CT-e, but on the existing row; without a number there is nothing to
// edit.
void TFrmEmitirCte::alterarClick() {
    if (!Cte.Numero())
        return;
    Cte.Reabre();
    CarregaDadosCte();
    AtualizaReferenciadas();
    AtualizaUnidades();
    AtualizaComponentes();
    DefineEdicao(true);
    PaginaGeral->emissao->setFocus();
}

// The grids are reloaded first because the checks receive their lines. One failure is reported at
// a time, so the clerk may meet the next one on the following save.
bool TFrmEmitirCte::Valida() {
    AtualizaUnidades();
    AtualizaReferenciadas();
    const auto f = cte::ValidarCampos(Cte, PaginaGeral->GridUnidades->Linhas(),
                                      PaginaGeral->GridReferenciadas->Linhas());
    if (!f)
        return true;
    Alerta(f->mensagem);
    // The general page is the default, so its cases set only the control. Each TCampoCte value
    // needs a case here, as `foco` is used without a null check.
    int pagina = kGeral;
    QWidget* foco = nullptr;
    switch (f->campo) {
    case cte::TCampoCte::Rntrc:
        foco = PaginaGeral->rntrc;
        break;
    case cte::TCampoCte::ProdutoPredominante:
        foco = PaginaGeral->produto_predominante;
        break;
    case cte::TCampoCte::DataPrevisao:
        foco = PaginaGeral->data_previsao;
        break;
    case cte::TCampoCte::UnidadeCarga:
        foco = PaginaGeral->un_carga;
        break;
    case cte::TCampoCte::ChaveNFe:
        foco = PaginaGeral->chave_nfe;
        break;
    case cte::TCampoCte::Remetente:
        pagina = kEnvolvidos;
        foco = PaginaEnvolvidos->Parte(S("remetente")).codigo;
        break;
    case cte::TCampoCte::Destinatario:
        pagina = kEnvolvidos;
        foco = PaginaEnvolvidos->Parte(S("destinatario")).codigo;
        break;
    case cte::TCampoCte::ReducaoBc:
        pagina = kValores;
        foco = PaginaValores->reducao_bc_icms;
        break;
    case cte::TCampoCte::Outros:
        pagina = kEnvolvidos;
        foco = PaginaEnvolvidos->Parte(S("outros")).codigo;
        break;
    }
    // The page is changed before the focus is set, since a control on a hidden tab cannot receive
    // it yet.
    paginas->setCurrentIndex(pagina);
    foco->setFocus();
    return false;
}

void TFrmEmitirCte::salvarClick() {
    if (!edicao_ || !Cte.Numero())
        return;
    salvar->setText(S("Gerando..."));
    salvar->setEnabled(false);
    // Runs on every way out, exceptions included. The button follows edicao_ as it is by then: on
    // again after a failed check, off after a successful generation.
    struct Restaura {
        TFrmEmitirCte* j;
        ~Restaura() {
            j->salvar->setText(QString::fromUtf8(kSalvar));
            j->salvar->setEnabled(j->edicao_);
        }
    } restaura{this};
    GravarDadosCte();
    if (!Valida())
        return;
    // Stored before generating, so CteGravado is called even when the generation is refused and
    // Gera returns normally.
    Cte.Grava();
    Gera();
    if (CteGravado)
        CteGravado();
}

// Relies on salvarClick having checked that the CT-e has a number.
void TFrmEmitirCte::Gera() {
    parametros.open(c_);
    cte::TAmbienteGeracaoCte a;
    a.certificado = contexto_.certificado;
    a.pastaInstalacao = contexto_.pastaInstalacao;
    a.fuso = contexto_.fuso;
    const auto r = cte::GerarCteRegistrando(c_, *Cte.Numero(), parametros, a);
    if (r.gerado) {
        // The edit ends with the generation: closing now leaves the CT-e "Gerado".
        Cte.Reabre();
        DefineEdicao(false);
        alterar->setEnabled(true);
        FocoNaBarra();
        Alerta(S("CTe Gerado com sucesso!"));
        return;
    }
    // The edit stays open with its pages enabled, so the clerk can correct the data and press F4
    // again.
    Cte.Define(S("status"), S("Em Digitação"));
    Alerta(r.mensagem);
}

// On a failure the status is still written and the edit still ended before the exception goes on
// to closeEvent. With edicao_ off, a second close returns at once.
void TFrmEmitirCte::FormClose() {
    if (!edicao_)
        return;
    // What was typed stays stored with the CT-e, even when part of it cannot be read.
    try {
        GravarDadosCte();
        Cte.Grava();
    } catch (const std::exception&) {
        Cte.GravaStatus(S("Em Digitação"));
        edicao_ = false;
        salvar->setEnabled(false);
        throw;
    }
    Cte.GravaStatus(S("Em Digitação"));
    edicao_ = false;
    salvar->setEnabled(false);
    if (CteGravado)
        CteGravado();
}

// No question is asked and there is no path that ignores the event.
void TFrmEmitirCte::closeEvent(QCloseEvent* e) {
    ui::guarded([this] { FormClose(); });
    e->accept();
    QWidget::closeEvent(e);
}
