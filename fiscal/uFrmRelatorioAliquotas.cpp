/*
 * Lists the tax rates on paper or on a page. Confirming runs one query in the order picked on the
 * screen, then a yes or no answer sends its rows to the dot-matrix printer or to a page report,
 * and the focus goes back to the order choice.
 */
#include "fiscal/uFrmRelatorioAliquotas.h"

#include "fiscal/RegrasAliquotas.h"
#include "platform/ui/Guard.h"
#include "shell/InstalacaoFiscal.h"

#include <QCoreApplication>

using namespace tulvar;

TFrmRelatorioAliquotas* FrmRelatorioAliquotas = nullptr;

TFrmRelatorioAliquotas::TFrmRelatorioAliquotas(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioLista(QStringLiteral("Relatório De Aliquotas"), QStringLiteral("Ordem"),
                            QStringLiteral("Ordem Por ?"), parent, conexao,
                            {QStringLiteral("Aliquota"), QStringLiteral("Descrição")}) {
    setObjectName(QStringLiteral("FrmRelatorioAliquotas"));
    instalaTeclas();
    Credito = CreditoSoftwareHouse(LeInstalacaoFiscal(QCoreApplication::applicationDirPath()));
}

TFrmRelatorioAliquotas::~TFrmRelatorioAliquotas() {
    ui::markClosing(this);
    // Cleared only when it points at this window, so closing another instance leaves the pointer
    // as it was.
    if (FrmRelatorioAliquotas == this)
        FrmRelatorioAliquotas = nullptr;
}

void TFrmRelatorioAliquotas::confirmarClick() {
    // Queried before the question, so both outputs get the same rows.
    const db::Result r = ConsultaAliquotas(conexao(), porNome());
    if (perguntaMatricial()) {
        ImprimirRelatorioAliquotas(Impressora, NomeEmpresa, windowTitle(), r, Credito);
    } else {
        report::Report rel = RelatorioAliquotas();
        parametros(rel, QString());
        rel.bind(QStringLiteral("Tabela"), r);
        Executa(rel);
    }
    focaOrdem();
}
