/*
 * Reports one customer's NF-e in a period. The constructor sets a code-and-name field to search
 * the customers found in the notes themselves, and a finished search moves the focus on to
 * Confirmar. Confirming needs a customer first and a period second, then binds the customer's
 * notes to the report.
 */
#include "fiscal/uFrmRelatorioNfe.h"

#include "fiscal/RelatoriosFiscais.h"
#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;

TFrmRelatorioNFe* FrmRelatorioNFe = nullptr;

TFrmRelatorioNFe::TFrmRelatorioNFe(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioFiscal(QStringLiteral("Relatório NFe"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioNFe"));
    campoCodigo = new TCampoCodigoNome(QStringLiteral("codigo"), QStringLiteral("nome"), this);
    // The constructor's parameter hides the accessor of the same name, hence this->; the field
    // gets the address of the window's own connection.
    campoCodigo->setConexao(&this->conexao());
    campoCodigo->setTabela(QStringLiteral("nota1"), QStringLiteral("Pesquisa De "));
    campoCodigo->setColunaCodigo(QStringLiteral("codigo_cliente"));
    campoCodigo->setColunaNome(QStringLiteral("nome_cliente"),
                               {QStringLiteral("Código"), QStringLiteral("Nome")});
    campoCodigo->setNomeVazio(QString());
    grade->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Cliente"), this), 0, 1);
    grade->addWidget(campoCodigo, 1, 0, 1, 4);
    // Rows 0 and 1 hold the labels and the customer field, so 2 is the first free row.
    terminaTela(2, true);
    ui::connectGuarded(campoCodigo, &TCampoCodigoNome::pesquisado, this, [this] { Confirmar->setFocus(); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioNFe::~TFrmRelatorioNFe() {
    ui::markClosing(this);
    if (FrmRelatorioNFe == this)
        FrmRelatorioNFe = nullptr;
}

void TFrmRelatorioNFe::showEvent(QShowEvent* e) {
    // The base handler runs first, so the focus set here is not overridden by it.
    TJanelaRelatorioFiscal::showEvent(e);
    campoCodigo->codigo->setFocus();
}

void TFrmRelatorioNFe::confirmarClick() {
    // Tested before the period, so a missing customer is the first thing reported and the focus
    // returns to its code.
    if (campoCodigo->vazio()) {
        Alerta(QStringLiteral("Codigo Não Informado !"));
        campoCodigo->codigo->setFocus();
        return;
    }
    const auto p = periodo();
    if (!p)
        return;
    report::Report r = RelatorioNFECliente();
    r.setParam(QStringLiteral("Pempresa"), NomeEmpresa);
    r.setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório De NFe"));
    r.setParam(QStringLiteral("Pobs"), textoPeriodo());
    r.setParam(QStringLiteral("PCli"), campoCodigo->nome->text());
    r.bind(QStringLiteral("Tabela"),
           ConsultaNFeCliente(conexao(), campoCodigo->codigo->text().trimmed().toLongLong(), p->de, p->ate));
    Executa(r);
}
