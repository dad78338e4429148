#include "nfe/uFrmRelatorioConfiguracaocfop.h"

#include "nfe/RelatorioConfiguracaoCfop.h"
#include "parties/ControlesCadastro.h"
#include "platform/report/Render.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace tulvar;

TFrmRelatorioConfiguracaocfop* FrmRelatorioConfiguracaocfop = nullptr;

namespace {
const QString kTodos = QStringLiteral("TODOS");
}

TFrmRelatorioConfiguracaocfop::TFrmRelatorioConfiguracaocfop(QWidget* parent, db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Relatório de Configuração de CFOP"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioConfiguracaocfop"));
    // Without a main window the name stays empty until a caller sets it.
    if (FrmMenu)
        NomeEmpresa = FrmMenu->ConfigSistema.NomeEmpresa;
    Executa = [this](report::Report& r) { report::execute(r, this); };
    auto* f = new QFormLayout(this);
    CFOP = campoNumerico(QStringLiteral("CFOP"), 8);
    f->addRow(QStringLiteral("CFOP"), comBotao(CFOP, CFOPBotao));
    CFOPBotao->setObjectName(QStringLiteral("CFOPBotao"));
    // A button that takes no focus leaves the cursor in CFOP, so the click itself does not raise
    // editingFinished and look up a half-typed code.
    CFOPBotao->setFocusPolicy(Qt::NoFocus);
    Descricao = new QLineEdit(kTodos, this);
    Descricao->setObjectName(QStringLiteral("Descricao"));
    Descricao->setReadOnly(true);
    Descricao->setFocusPolicy(Qt::NoFocus);
    Descricao->setMinimumWidth(420);
    f->addRow(QStringLiteral("Descrição"), Descricao);
    f->addRow(botoesConfirmaCancela(Confirmar, Cancelar));
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    // textEdited fires for user input only, so the setText and clear calls in this class do not
    // mark the code as typed.
    ui::connectGuarded(CFOP, &QLineEdit::textEdited, this, [this] { digitado_ = true; });
    ui::connectGuarded(CFOP, &QLineEdit::editingFinished, this, [this] { CFOPExit(); });
    ui::connectGuarded(CFOPBotao, &QToolButton::clicked, this, [this] { CFOPPropertiesButtonClick(); });
    instalaTeclas();
    CFOP->setFocus();
}

TFrmRelatorioConfiguracaocfop::~TFrmRelatorioConfiguracaocfop() {
    ui::markClosing(this);
    if (FrmRelatorioConfiguracaocfop == this)
        FrmRelatorioConfiguracaocfop = nullptr;
}

void TFrmRelatorioConfiguracaocfop::CFOPExit() {
    if (!digitado_)
        return;
    // Reset before the lookup, because the message and the focus changes below can raise
    // editingFinished again; that second call then returns at once.
    digitado_ = false;
    const QString c = CFOP->text().trimmed();
    if (c.isEmpty())
        return;
    const db::Result r =
        conexao().exec(QStringLiteral("SELECT descricao_cfop FROM configuracao_cfop WHERE cfop = :nCfop"),
                       {{QStringLiteral("nCfop"), c.toLongLong()}});
    if (r.isEmpty()) {
        CFOP->clear();
        Descricao->clear();
        Alerta(QStringLiteral("Cfop não Encontrado!"));
        CFOP->setFocus();
        return;
    }
    Descricao->setText(r.text(0, 0));
}

void TFrmRelatorioConfiguracaocfop::CFOPPropertiesButtonClick() {
    TPesquisaDados p(this);
    if (!PesquisaCadastro(p, this, conexao(), QStringLiteral("Pesquisa De CFOP"),
                          QStringLiteral("configuracao_cfop"), QStringLiteral("cfop"),
                          QStringLiteral("descricao_cfop"), QStringLiteral("cfop, descricao_cfop"),
                          {QStringLiteral("CFOP"), QStringLiteral("Descrição")}))
        return;
    CFOP->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("cfop")));
    Descricao->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("descricao_cfop")));
    // Code and description come from the same chosen row, so a lookup still pending from earlier
    // typing is no longer needed.
    digitado_ = false;
}

void TFrmRelatorioConfiguracaocfop::ConfirmarClick() {
    std::optional<qint64> cfop;
    const QString c = CFOP->text().trimmed();
    if (Descricao->text() != kTodos && !c.isEmpty())
        cfop = c.toLongLong();
    // The report is destroyed when this method returns, so a replacement Executa must not keep the
    // reference.
    std::unique_ptr<report::Report> r = PreparaRelatorioConfiguracaoCfop(conexao(), cfop, NomeEmpresa);
    Executa(*r);
}
