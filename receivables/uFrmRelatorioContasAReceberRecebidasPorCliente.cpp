/*
 * Runs the report of one customer's installments, open, settled or both, over a period. The
 * constructor adds the period and the choice of accounts to the common statement window.
 * Confirming needs a customer and a period, queries once, and then sends the rows either to the
 * dot-matrix printer or to the page report.
 */
#include "receivables/uFrmRelatorioContasAReceberRecebidasPorCliente.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/ContasRecebidasCliente.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmRelatorioContasAReceberRecebidasPorCliente* FrmRelatorioContasAReceberRecebidasPorCliente = nullptr;

TFrmRelatorioContasAReceberRecebidasPorCliente::TFrmRelatorioContasAReceberRecebidasPorCliente(
    QWidget* parent, db::Connection* conexao)
    : TJanelaExtratoCliente(QStringLiteral("Relatório De Contas A Receber/Recebidas Por Cliente"), parent,
                            conexao) {
    setObjectName(QStringLiteral("FrmRelatorioContasAReceberRecebidasPorCliente"));
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    // Both ends start at today, so a run with the dates untouched covers a single day.
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
    grade->addWidget(new QLabel(QStringLiteral("Período De"), this), kPrimeiraLinha, 0);
    grade->addWidget(de, kPrimeiraLinha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), kPrimeiraLinha, 2);
    grade->addWidget(ate, kPrimeiraLinha, 3);
    auto* caixa = new QGroupBox(QStringLiteral("Contas"), this);
    caixa->setObjectName(QStringLiteral("contas"));
    auto* linha = new QHBoxLayout(caixa);
    contas = new QButtonGroup(this);
    // The loop order sets the order on screen, while each id is the enum value itself, so
    // checkedId() can be cast back in confirmarClick. The button with id 0, "A Receber", must
    // exist, as it is the one checked below.
    for (ContasCliente c : {ContasCliente::AReceber, ContasCliente::Recebidas, ContasCliente::Todas}) {
        auto* b = new QRadioButton(TituloContas(c), caixa);
        contas->addButton(b, int(c));
        linha->addWidget(b);
    }
    contas->button(0)->setChecked(true);
    grade->addWidget(caixa, kPrimeiraLinha + 1, 0, 1, 4);
    terminaTela(kPrimeiraLinha + 2);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioContasAReceberRecebidasPorCliente::~TFrmRelatorioContasAReceberRecebidasPorCliente() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioContasAReceberRecebidasPorCliente == this)
        FrmRelatorioContasAReceberRecebidasPorCliente = nullptr;
}

void TFrmRelatorioContasAReceberRecebidasPorCliente::confirmarClick() {
    // The customer is asked for before the period; if either is missing the method ends without a
    // query and without moving the focus itself.
    const auto codigo = cliente();
    if (!codigo)
        return;
    const auto p = periodo();
    if (!p)
        return;
    const auto escolha = ContasCliente(contas->checkedId());
    db::Result tabela = ConsultaContasRecebidasCliente(conexao(), *codigo, *p, escolha, Clock::today());
    const QString obs = TextoPeriodoContas(de->text(), ate->text(), escolha);
    // The question comes after the query, so both outputs start from the same rows and the same
    // period text.
    if (perguntaMatricial()) {
        ImprimirContasRecebidasCliente(Impressora, NomeEmpresa, windowTitle(), obs, tabela, *codigo,
                                       campoCodigo->nome->text());
    } else {
        report::Report r = RelatorioContasRecebidasCliente();
        parametros(r, obs);
        // The rows are moved into the report, so tabela must not be read after this; the printer
        // branch only needs it in its own path.
        r.bind(QStringLiteral("Tabela"), std::move(tabela));
        Executa(r);
    }
    // Returns to the customer code, ready for the next customer.
    campoCodigo->codigo->setFocus();
}
