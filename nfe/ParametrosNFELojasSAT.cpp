// "&Empresas", "Importar Configurações", the SAT activation and association, and the partner
// tab's lock on the fiscal settings screen.
#include "nfe/ParametrosNFELojasSAT.h"

#include "nfe/AcoesSAT.h"
#include "nfe/LojasParametrosNFE.h"
#include "nfe/PesquisaConfig.h"
#include "nfe/uFrmParametrosNFE.h"
#include "platform/core/Failure.h"
#include "platform/ui/Guard.h"
#include "shell/BotaoOcupado.h"
#include "shell/DispositivosEstacao.h"
#include "shell/InstalacaoFiscal.h"
#include "shell/ParametrosEstacao.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

const char* const kPerguntaSAT = "Para Efetuar este procedimento o CNPJ da Empresa deve estar configurado "
                                 "corretamente, deseja continuar?";

template <typename T> T* Controle(const QWidget* dono, const char* nome) {
    T* c = dono->findChild<T*>(QString::fromLatin1(nome));
    if (!c)
        throw tulvar::Failure(
            U("Controle %1 não encontrado na tela de parâmetros.").arg(QString::fromLatin1(nome)));
    return c;
}

QPushButton* Botao(const char* nome, const QString& caption, QLayout* onde) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(nome));
    onde->addWidget(b);
    return b;
}

// `w` below what the layout holds.
void AcrescentaAoFim(QWidget* dono, QWidget* w) {
    QLayout* l = dono->layout();
    if (!l)
        l = new QVBoxLayout(dono);
    if (auto* grade = qobject_cast<QGridLayout*>(l))
        grade->addWidget(w, grade->rowCount(), 0, 1, -1);
    else if (auto* form = qobject_cast<QFormLayout*>(l))
        form->addRow(w);
    else
        l->addWidget(w);
}

// A new row of buttons `nome` at the end of `dono`; its buttons keep their own width.
QHBoxLayout* LinhaBotoes(QWidget* dono, const char* nome) {
    auto* linha = new QWidget;
    linha->setObjectName(QString::fromLatin1(nome));
    AcrescentaAoFim(dono, linha);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    return h;
}

class TAcoesParametrosNFE : public QObject {
public:
    explicit TAcoesParametrosNFE(TFrmParametrosNFE& tela) : QObject(&tela), tela_(tela) {
        MontaEmpresas();
        MontaSAT();
        MontaParceiro();
    }

    void incluir_empresaClick();
    void ImportaConfigClick();
    void cxButton5Click();
    void cxButton6Click();
    void cxButton8Click();
    void FecharParceiroClick();

private:
    bool GravaPendente();
    void MontaEmpresas();
    void MontaSAT();
    void MontaParceiro();
    void TravaParceiro(bool travado);
    TDispositivosEstacao& Dispositivos() const;
    void AcaoSAT(QPushButton* botao, const QString& durante, const QString& erro, const QString& sucesso,
                 const std::function<void(TDispositivosEstacao&, const TParametros&)>& chamada);
    QString CnpjTela() const { return Controle<QLineEdit>(&tela_, "emitente_cnpj")->text(); }

    TFrmParametrosNFE& tela_;
    QLabel* lojaNova_ = nullptr;
    QPushButton* ativar_ = nullptr;
    QPushButton* associar_ = nullptr;
    QGroupBox* loginParceiro_ = nullptr;
    QLineEdit* codigoParceiro_ = nullptr;
    QLineEdit* senhaParceiro_ = nullptr;
};

void TAcoesParametrosNFE::MontaEmpresas() {
    QHBoxLayout* botoes = LinhaBotoes(tela_.Pagina(QStringLiteral("Emitente")), "BotoesEmpresas");
    QPushButton* empresas = Botao("incluir_empresa", QStringLiteral("&Empresas"), botoes);
    empresas->setToolTip(QStringLiteral("Clique aqui para Incluir outras Empresas"));
    QPushButton* importa = Botao("ImportaConfig", U("Importar Configurações"), botoes);
    lojaNova_ = new QLabel;
    lojaNova_->setObjectName(QStringLiteral("LojaNova"));
    lojaNova_->hide();
    botoes->addWidget(lojaNova_);
    botoes->addStretch(1);
    tulvar::ui::connectGuarded(empresas, &QPushButton::clicked, this, [this] { incluir_empresaClick(); });
    tulvar::ui::connectGuarded(importa, &QPushButton::clicked, this, [this] { ImportaConfigClick(); });
}

void TAcoesParametrosNFE::MontaSAT() {
    QWidget* pagina = tela_.Pagina(QStringLiteral("SAT"));
    QWidget* grupo = pagina;
    for (QGroupBox* g : pagina->findChildren<QGroupBox*>())
        if (g->title() == U("Configurações SAT"))
            grupo = g;
    QHBoxLayout* botoes = LinhaBotoes(grupo, "BotoesSAT");
    ativar_ = Botao("cxButton5", QStringLiteral("Ativar SAT"), botoes);
    associar_ = Botao("cxButton6", QStringLiteral("Associar"), botoes);
    botoes->addStretch(1);
    tulvar::ui::connectGuarded(ativar_, &QPushButton::clicked, this, [this] { cxButton5Click(); });
    tulvar::ui::connectGuarded(associar_, &QPushButton::clicked, this, [this] { cxButton6Click(); });
}

void TAcoesParametrosNFE::MontaParceiro() {
    QWidget* pagina = tela_.Pagina(QStringLiteral("Parceiro"));
    if (!pagina->layout())
        new QVBoxLayout(pagina);
    auto* vertical = qobject_cast<QBoxLayout*>(pagina->layout());
    if (!vertical)
        throw tulvar::Failure(U("A aba Parceiro não tem onde pôr o login do parceiro."));
    loginParceiro_ = new QGroupBox(QStringLiteral("Login Parceiro"));
    loginParceiro_->setObjectName(QStringLiteral("LoginParceiro"));
    auto* linha = new QHBoxLayout(loginParceiro_);
    codigoParceiro_ = new QLineEdit;
    codigoParceiro_->setObjectName(QStringLiteral("CodigoParceiro"));
    senhaParceiro_ = new QLineEdit;
    senhaParceiro_->setObjectName(QStringLiteral("SenhaParceiro"));
    senhaParceiro_->setEchoMode(QLineEdit::Password);
    linha->addWidget(new QLabel(U("Usuário")));
    linha->addWidget(codigoParceiro_);
    linha->addWidget(new QLabel(QStringLiteral("Senha")));
    linha->addWidget(senhaParceiro_);
    QPushButton* ok = Botao("cxButton8", QStringLiteral("OK"), linha);
    QPushButton* fechar = Botao("FecharParceiro", QStringLiteral("Fechar"), linha);
    linha->addStretch(1);
    codigoParceiro_->setMaximumWidth(220);
    senhaParceiro_->setMaximumWidth(220);
    vertical->insertWidget(0, loginParceiro_);
    tulvar::ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { cxButton8Click(); });
    tulvar::ui::connectGuarded(fechar, &QPushButton::clicked, this, [this] { FecharParceiroClick(); });
    TravaParceiro(true);
}

// Locked, the partner's fields are disabled and the login shows.
void TAcoesParametrosNFE::TravaParceiro(bool travado) {
    for (QWidget* w :
         tela_.Pagina(QStringLiteral("Parceiro"))->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != loginParceiro_)
            w->setEnabled(!travado);
    loginParceiro_->setVisible(travado);
}

// A further store: a new row from the station's first one, its company data cleared, numbered
// after the largest store of all stations. The number is taken again when the row is saved.
void TAcoesParametrosNFE::incluir_empresaClick() {
    TLinhaParametros& linha = tela_.ParametrosNFE;
    if (linha.pendente() && linha.modificada() && !GravaPendente())
        return;
    const tulvar::db::Params modelo = tulvar::nfe::LinhaNovaLoja(tela_.conexao(), tela_.estacao());
    const int loja = tulvar::nfe::ProximaLoja(tela_.conexao());
    // No row of that number yet: a new one, numbered so; the model's columns set on it.
    linha.Abre(tela_.conexao(), tela_.estacao(), loja);
    for (const auto& [coluna, valor] : modelo)
        linha.Define(coluna, valor.isNull() ? std::nullopt : std::optional<QString>(valor.toString()));
    tela_.NovaLoja = true;
    tela_.MostraLinha();
    lojaNova_->setText(QStringLiteral("Nova loja: %1").arg(loja));
    lojaNova_->show();
    tela_.Abas->setCurrentIndex(tela_.IndiceAba(QStringLiteral("Emitente")));
    Controle<QLineEdit>(&tela_, "emitente_cnpj")->setFocus();
}

// The unsaved row on the screen saved first: a further store not confirmed yet the way
// "&Confirmar" saves it. False, with the message shown, when it was refused.
bool TAcoesParametrosNFE::GravaPendente() {
    TLinhaParametros& linha = tela_.ParametrosNFE;
    if (linha.inserindo() && tela_.NovaLoja)
        return GravaNovaLojaDaTela(tela_);
    linha.Grava();
    return true;
}

// The company data of the row chosen in `PesquisaConfig` written into the edited row; nothing is
// saved.
void TAcoesParametrosNFE::ImportaConfigClick() {
    TPesquisaDados p(this);
    p.setConnection(&tela_.conexao());
    p.JanelaPai = &tela_;
    tulvar::nfe::PreparaPesquisaConfig(p);
    if (!p.Execute())
        return;
    for (const QString& coluna : tulvar::nfe::ColunasEmpresaConfig()) {
        const TPesquisaQuery& r = p.ResultadoPesquisa();
        tela_.ParametrosNFE.Define(
            coluna, r.FieldIsNull(coluna) ? std::nullopt : std::optional<QString>(r.FieldText(coluna)));
        tela_.Vinculos.Mostra(&tela_.ParametrosNFE, coluna);
    }
}

TDispositivosEstacao& TAcoesParametrosNFE::Dispositivos() const {
    auto* d = dynamic_cast<TDispositivosEstacao*>(&DispositivosFiscais());
    if (!d)
        throw tulvar::Failure(U("Esta estação não tem SAT."));
    return *d;
}

// A SAT button's press: captioned `durante` and disabled while it runs, asked first; `chamada` gets
// the station's device and its saved row (the store on the screen). Any failure of the set-up, the
// start or the call gives the button's one message; the settings row is never touched.
void TAcoesParametrosNFE::AcaoSAT(
    QPushButton* botao, const QString& durante, const QString& erro, const QString& sucesso,
    const std::function<void(TDispositivosEstacao&, const TParametros&)>& chamada) {
    TBotaoOcupado ocupado(botao, durante, botao->text());
    if (!Pergunta(U(kPerguntaSAT)))
        return;
    try {
        TParametros salva(QStringLiteral("ParametrosNFE"));
        salva.setSQL(QStringLiteral("SELECT * FROM parametros_nota WHERE estacao = :nEst AND loja = :wL"),
                     {{QStringLiteral("nEst"), tela_.estacao()},
                      {QStringLiteral("wL"), tela_.ParametrosNFE.loja().value_or(1)}});
        salva.open(tela_.conexao());
        chamada(Dispositivos(), salva);
    } catch (const std::exception&) {
        Alerta(erro);
        return;
    }
    Aviso(sucesso);
}

// "Ativar SAT": activated with the tax number on the screen.
void TAcoesParametrosNFE::cxButton5Click() {
    AcaoSAT(ativar_, QStringLiteral("Ativando..."), QStringLiteral("Erro ao Ativar SAT"),
            QStringLiteral("SAT Ativado Com sucesso"),
            [this](TDispositivosEstacao& d, const TParametros& salva) {
                tulvar::nfe::AtivaSATDaTela(d, salva, tela_.estacao(), CnpjTela());
            });
}

// "Associar": the software house's and the company's CNPJ with the signature on the screen.
void TAcoesParametrosNFE::cxButton6Click() {
    AcaoSAT(associar_, QStringLiteral("Associando..."), U("Erro ao Efetuar Associação SAT"),
            QStringLiteral("SAT Associado Com sucesso"),
            [this](TDispositivosEstacao& d, const TParametros& salva) {
                tulvar::nfe::AssociaAssinaturaDaTela(
                    d, salva, tela_.estacao(), CnpjTela(),
                    Controle<QPlainTextEdit>(&tela_, "sat_assinaturasw")->toPlainText());
            });
}

// The partner tab unlocks only for the installation's partner code and password, both exact.
void TAcoesParametrosNFE::cxButton8Click() {
    const TInstalacaoFiscal instalacao = LeInstalacaoFiscal(tela_.PastaPrograma);
    if (!ParceiroConfere(instalacao, codigoParceiro_->text(), senhaParceiro_->text())) {
        Alerta(U("Código do Parceiro ou Senha Incorreto"));
        codigoParceiro_->setFocus();
        return;
    }
    codigoParceiro_->clear();
    senhaParceiro_->clear();
    TravaParceiro(false);
    Controle<QLineEdit>(&tela_, "parceiro_nome")->setFocus();
}

// "Fechar": the tab stays locked; the typed texts are dropped and the first tab is shown.
void TAcoesParametrosNFE::FecharParceiroClick() {
    codigoParceiro_->clear();
    senhaParceiro_->clear();
    tela_.Abas->setCurrentIndex(0);
}

} // namespace

void MontaLojasSATParceiro(TFrmParametrosNFE& tela) {
    new TAcoesParametrosNFE(tela);
}

bool GravaNovaLojaDaTela(TFrmParametrosNFE& tela) {
    TLinhaParametros& linha = tela.ParametrosNFE;
    tulvar::db::Params colunas;
    for (const QString& c : linha.colunas()) {
        const std::optional<QString> v = linha.valor(c);
        colunas.append({c, v ? QVariant(*v) : QVariant()});
    }
    QLineEdit* cnpj = Controle<QLineEdit>(&tela, "emitente_cnpj");
    int loja = 0;
    try {
        loja = tulvar::nfe::GravaNovaLoja(tela.conexao(), tela.estacao(), cnpj->text(), colunas);
    } catch (const tulvar::nfe::EmpresaJaCadastrada& e) {
        Alerta(e.message());
        tela.Abas->setCurrentIndex(tela.IndiceAba(QStringLiteral("Emitente")));
        cnpj->setFocus();
        return false;
    }
    tela.NovaLoja = false;
    linha.Abre(tela.conexao(), tela.estacao(), loja);
    if (auto* rotulo = tela.findChild<QLabel*>(QStringLiteral("LojaNova")))
        rotulo->hide();
    return true;
}
