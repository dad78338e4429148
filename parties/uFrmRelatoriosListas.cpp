/*
 * Prints the lists of carriers, suppliers and services from three windows built on one base.
 * Confirming takes the same path in each: query in the chosen order, ask whether to use the
 * dot-matrix printer, then either print directly or bind the rows to a page report. The windows
 * differ in their query, layout and headings, and in how they treat the order choice around a
 * print.
 */
#include "parties/uFrmRelatoriosListas.h"

#include "parties/ConsultasListasParceiros.h"
#include "parties/ListagensListas.h"
#include "parties/RelatoriosListas.h"
#include "platform/ui/Guard.h"

#include <QAbstractButton>
#include <QButtonGroup>

using namespace tulvar;
using namespace tulvar::parties;

TFrmRelatorioTransportadoras* FrmRelatorioTransportadoras = nullptr;
TFrmRelatorioFornecedores* FrmRelatorioFornecedores = nullptr;
TFrmRelatorioServicos* FrmRelatorioServicos = nullptr;

TFrmRelatorioTransportadoras::TFrmRelatorioTransportadoras(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioLista(QStringLiteral("Relatório de Transportadoras"), QStringLiteral("Ordem"),
                            QStringLiteral("Ordem Por ?"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioTransportadoras"));
    instalaTeclas();
}

TFrmRelatorioTransportadoras::~TFrmRelatorioTransportadoras() {
    tulvar::ui::markClosing(this);
    // Guards against clearing the pointer when it refers to another instance of this window.
    if (FrmRelatorioTransportadoras == this)
        FrmRelatorioTransportadoras = nullptr;
}

void TFrmRelatorioTransportadoras::confirmarClick() {
    // The rows are read before the question is asked, so either answer prints the same data in the
    // same order.
    const db::Result r = ConsultaTransportadoras(conexao(), porNome());
    if (perguntaMatricial()) {
        ImprimirRelatorioTransportadoras(Impressora, NomeEmpresa, windowTitle(), r);
    } else {
        report::Report rel = RelatorioTransportadoras();
        parametros(rel, QString());
        // The result is a local that lives until the end of the method, so the rows are still
        // there while the report is output.
        rel.bind(QStringLiteral("Tabela"), r);
        Executa(rel);
    }
    // Focus returns to the order choice after both kinds of output, ready for another print.
    focaOrdem();
}

TFrmRelatorioFornecedores::TFrmRelatorioFornecedores(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioLista(QStringLiteral("Relatório de Fornecedores"), QStringLiteral("ordem"),
                            QStringLiteral("Ordenar Por?"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioFornecedores"));
    instalaTeclas();
}

TFrmRelatorioFornecedores::~TFrmRelatorioFornecedores() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioFornecedores == this)
        FrmRelatorioFornecedores = nullptr;
}

void TFrmRelatorioFornecedores::showEvent(QShowEvent* e) {
    // An order chosen earlier does not survive hiding the window. The choice is set before the
    // base class handles the event, so the window appears with it in place.
    ui::guarded([&] { Ordem->button(0)->setChecked(true); });
    TJanelaRelatorioLista::showEvent(e);
}

void TFrmRelatorioFornecedores::confirmarClick() {
    const db::Result r = ConsultaFornecedores(conexao(), porNome());
    if (perguntaMatricial()) {
        ImprimirRelatorioFornecedores(Impressora, NomeEmpresa, windowTitle(), r);
    } else {
        report::Report rel = RelatorioFornecedores();
        // The order is named in the notes line to tell the two listings apart on paper. The page
        // report also gets a heading of its own, while the dot-matrix one uses the window title.
        parametros(rel,
                   porNome() ? QStringLiteral("Relatório por Nome") : QStringLiteral("Relatório por Código"),
                   QStringLiteral("Relatório De Fornecedores"));
        rel.bind(QStringLiteral("Tabela"), r);
        Executa(rel);
    }
}

TFrmRelatorioServicos::TFrmRelatorioServicos(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioLista(QStringLiteral("Relatório De Serviços"), QStringLiteral("Ordem"),
                            QStringLiteral("Ordem Por ?"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioServicos"));
    instalaTeclas();
    // Places the window at the top left corner of its parent, or of the screen if it is a
    // top-level window.
    move(0, 0);
}

TFrmRelatorioServicos::~TFrmRelatorioServicos() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioServicos == this)
        FrmRelatorioServicos = nullptr;
}

// Same path as the carriers' window, with no notes line on the page report.
void TFrmRelatorioServicos::confirmarClick() {
    const db::Result r = ConsultaServicos(conexao(), porNome());
    if (perguntaMatricial()) {
        ImprimirRelatorioServicos(Impressora, NomeEmpresa, windowTitle(), r);
    } else {
        report::Report rel = RelatorioServicos();
        parametros(rel, QString());
        rel.bind(QStringLiteral("Tabela"), r);
        Executa(rel);
    }
    focaOrdem();
}
