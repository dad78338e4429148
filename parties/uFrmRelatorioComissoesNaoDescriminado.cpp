/*
 * Asks for a period and outputs a commission summary by salesperson, as a dot-matrix listing or a
 * page report. The constructor lays out the two dates and the buttons; confirmarClick takes the
 * period from the base class, runs one query and gives the same rows to whichever output the user
 * picks.
 */
#include "parties/uFrmRelatorioComissoesNaoDescriminado.h"

#include "parties/ConsultasComissoes.h"
#include "parties/ListagensComissoes.h"
#include "parties/RelatoriosComissoes.h"
#include "platform/ui/Guard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::parties;

TFrmRelatorioComissoesNaoDescriminado* FrmRelatorioComissoesNaoDescriminado = nullptr;

TFrmRelatorioComissoesNaoDescriminado::TFrmRelatorioComissoesNaoDescriminado(QWidget* parent,
                                                                             db::Connection* conexao)
    : TJanelaRelatorio(QStringLiteral("Relatório De Comissões Não Descriminado"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioComissoesNaoDescriminado"));
    auto* grade = new QGridLayout(this);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    grade->addWidget(new QLabel(QStringLiteral("De"), this), 0, 0);
    grade->addWidget(de, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), 0, 2);
    grade->addWidget(ate, 0, 3);
    grade->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), 1, 0, 1, 4);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    instalaTeclas();
    move(0, 0);
}

TFrmRelatorioComissoesNaoDescriminado::~TFrmRelatorioComissoesNaoDescriminado() {
    tulvar::ui::markClosing(this);
    // Another instance may be the one the global points to, so it is reset only when it refers to
    // this window.
    if (FrmRelatorioComissoesNaoDescriminado == this)
        FrmRelatorioComissoesNaoDescriminado = nullptr;
}

void TFrmRelatorioComissoesNaoDescriminado::confirmarClick() {
    // Without a period nothing is queried or printed. The rest of the method dereferences p freely
    // because of this test.
    const auto p = periodo();
    if (!p)
        return;
    const db::Result vendedores = ConsultaComissoesResumo(conexao(), *p);
    // The rows are already loaded when the question is asked, so both answers print the same
    // figures. An empty result is not stopped here.
    if (perguntaMatricial()) {
        ImprimirRelatorioComissoesResumo(Impressora, NomeEmpresa, windowTitle(), *p, vendedores);
    } else {
        report::Report r = RelatorioComissoesNaoDescriminado();
        parametros(r, TextoPeriodoComissoes(*p));
        r.bind(QStringLiteral("Tabela"), vendedores);
        Executa(r);
    }
    // Puts the cursor back on the first date, ready for another period, whichever output was used.
    de->setFocus();
}
