/*
 * Asks for a salesperson and a period and outputs that person's sales with commissions, as a
 * dot-matrix listing or a page report. The constructor builds the fields and connects Confirmar to
 * confirmarClick, which checks the code, takes the period from the base class, runs one query and
 * sends the same rows to the chosen output. The event filter only adds a search hint in the status
 * bar while the code field has the focus.
 */
#include "parties/uFrmRelatorioComissoesDescriminado.h"

#include "parties/CampoCodigoNome.h"
#include "parties/ConsultasComissoes.h"
#include "parties/ListagensComissoes.h"
#include "parties/RelatoriosComissoes.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using namespace tulvar;
using namespace tulvar::parties;

TFrmRelatorioComissoesDescriminado* FrmRelatorioComissoesDescriminado = nullptr;

TFrmRelatorioComissoesDescriminado::TFrmRelatorioComissoesDescriminado(QWidget* parent,
                                                                       db::Connection* conexao)
    : TJanelaRelatorio(QStringLiteral("Relatório De Comissões Descriminado"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioComissoesDescriminado"));
    auto* grade = new QGridLayout(this);
    campoCodigo = new TCampoCodigoNome(QStringLiteral("codigo"), QStringLiteral("nome"), this);
    campoCodigo->setConexao(&this->conexao());
    campoCodigo->setTabela(QStringLiteral("vendedores"), QStringLiteral("Pesquisa De Vendedor"));
    grade->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Vendedor"), this), 0, 1);
    grade->addWidget(campoCodigo, 1, 0, 1, 4);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    grade->addWidget(new QLabel(QStringLiteral("De"), this), 2, 0);
    grade->addWidget(de, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), 2, 2);
    grade->addWidget(ate, 2, 3);
    validaestornos = new QCheckBox(QStringLiteral("Validar Estornos Fiscais"), this);
    validaestornos->setObjectName(QStringLiteral("validaestornos"));
    grade->addWidget(validaestornos, 3, 0, 1, 4);
    grade->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), 4, 0, 1, 4);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    grade->addWidget(StatusBar1, 5, 0, 1, 4);
    // Needed for the status bar hint: without it, this window would not see the focus events of
    // the inner code field.
    campoCodigo->codigo->installEventFilter(this);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    ui::connectGuarded(campoCodigo, &TCampoCodigoNome::pesquisado, this, [this] { de->setFocus(); });
    instalaTeclas();
    move(0, 0);
}

TFrmRelatorioComissoesDescriminado::~TFrmRelatorioComissoesDescriminado() {
    tulvar::ui::markClosing(this);
    // Clears the global only when it points to this window, so another instance keeps its pointer.
    if (FrmRelatorioComissoesDescriminado == this)
        FrmRelatorioComissoesDescriminado = nullptr;
}

// Shows the hint when the code field gains the focus; on leaving, the empty text clears the bar.
// Each event still goes to the base class, so its own handling is kept. campoCodigo is read
// without a test and must therefore exist before a filter is installed.
bool TFrmRelatorioComissoesDescriminado::eventFilter(QObject* o, QEvent* e) {
    if (o == campoCodigo->codigo && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        StatusBar1->showMessage(e->type() == QEvent::FocusIn ? QStringLiteral("Tecle [F6] Para Pesquisar")
                                                             : QString());
    return TJanelaRelatorio::eventFilter(o, e);
}

void TFrmRelatorioComissoesDescriminado::confirmarClick() {
    // The code is checked before the period, so with both missing the user is sent to the code
    // field first.
    if (campoCodigo->vazio()) {
        Alerta(QStringLiteral("Codigo Não Informado !"));
        campoCodigo->codigo->setFocus();
        return;
    }
    // Without a period the method ends before the query; the dereferences of p below depend on
    // this.
    const auto p = periodo();
    if (!p)
        return;
    const db::Result vendas = ConsultaComissoesVendedor(
        conexao(), campoCodigo->codigo->text().trimmed().toLongLong(), *p, validaestornos->isChecked());
    // Asked after the query and without testing for rows, so a salesperson with no sales in the
    // period still reaches the output.
    if (perguntaMatricial()) {
        ImprimirRelatorioComissoesVendedor(Impressora, NomeEmpresa, windowTitle(), *p, vendas);
    } else {
        report::Report r = RelatorioComissoesDescriminado();
        parametros(r, TextoPeriodoComissoes(*p));
        r.bind(QStringLiteral("Tabela"), vendas);
        Executa(r);
    }
    campoCodigo->codigo->setFocus();
}
