/*
 * Prints the negativation form of one customer. Showing the window loads the station's row of
 * parametros_nota; confirming then queries the customer's debts, totals them, fills a
 * FormularioSPC from both sources and the configuration file, and sends it to the matrix printer
 * or to a report, as the operator answers.
 */
#include "receivables/uFrmNegativacaoSPC.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmNegativacaoSPC* FrmNegativacaoSPC = nullptr;

TFrmNegativacaoSPC::TFrmNegativacaoSPC(QWidget* parent, db::Connection* conexao, int estacao)
    : TJanelaRelatorioReceber(QStringLiteral("Negativação No SPC"), parent, conexao), estacao_(estacao) {
    setObjectName(QStringLiteral("FrmNegativacaoSPC"));
    Impressora.setTitle(windowTitle());
    campoCodigo->setNomeVazio(QString());
    terminaTela(kPrimeiraLinha);
    // The main window names the folder when it exists; without it the application's own folder is
    // used.
    ArquivoConfiguracao = QDir(FrmMenu ? FrmMenu->PastaExecutavel() : QCoreApplication::applicationDirPath())
                              .filePath(QStringLiteral("BD.ini"));
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmNegativacaoSPC::~TFrmNegativacaoSPC() {
    tulvar::ui::markClosing(this);
    if (FrmNegativacaoSPC == this)
        FrmNegativacaoSPC = nullptr;
}

void TFrmNegativacaoSPC::showEvent(QShowEvent* e) {
    TJanelaRelatorioReceber::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimizing, and
    // must not read the settings again.
    if (e->spontaneous())
        return;
    ui::guarded([this] {
        PARAMETROS_NOTA =
            conexao().exec(QStringLiteral("select * from parametros_nota where estacao = :pEst"),
                           {{QStringLiteral("pEst"), estacao_}});
    });
}

void TFrmNegativacaoSPC::confirmarClick() {
    const std::optional<qint64> codigo = cliente();
    if (!codigo)
        return;
    tabela = ConsultaNegativacao(conexao(), *codigo, Clock::today());
    if (tabela.isEmpty()) {
        Aviso(QStringLiteral("Cliente Não Possui Débito !"));
        campoCodigo->codigo->setFocus();
        return;
    }
    nValor = SomaNegativacao(tabela);
    FormularioSPC f;
    // The form only points at the member tabela, so the rows must stay unchanged until the output
    // is done.
    f.tabela = &tabela;
    f.nValor = nValor;
    // Gives an empty text when the station has no row or the row has no such column, so the form
    // can still be filled.
    const auto nota = [this](const char* coluna) {
        const QString c = QString::fromLatin1(coluna);
        return PARAMETROS_NOTA.isEmpty() || PARAMETROS_NOTA.column(c) < 0 ? QString()
                                                                          : PARAMETROS_NOTA.text(0, c);
    };
    f.codigoEmpresa = nota("codigo_empresa");
    f.razaoSocial = nota("emitente_razaosocial");
    f.cabecalho = LeCabecalhoSPC(ArquivoConfiguracao);
    f.hoje = Clock::today();
    if (perguntaMatricial()) {
        ImprimirFormularioSPC(Impressora, f);
    } else {
        report::Report r = RelatorioNegativacaoSPC(f);
        Executa(r);
    }
    campoCodigo->codigo->setFocus();
}
