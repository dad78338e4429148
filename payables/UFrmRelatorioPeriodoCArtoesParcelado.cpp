/*
 * Prints the card installments of a period, which is matched against either the due date or the
 * issue date. The constructor drops the base window's code field and adds the two dates and that
 * choice. On confirmation the period is checked first, then the lists are queried, the headings
 * set, the lists attached to the report and the report run.
 */
#include "payables/UFrmRelatorioPeriodoCArtoesParcelado.h"

#include "payables/RecebimentoCartoes.h"
#include "platform/ui/Guard.h"
#include "receivables/RelatoriosCheques.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::payables;

TFrmRelatorioPeriodoCArtoesParcelado* FrmRelatorioPeriodoCArtoesParcelado = nullptr;

TFrmRelatorioPeriodoCArtoesParcelado::TFrmRelatorioPeriodoCArtoesParcelado(QWidget* parent,
                                                                           db::Connection* conexao)
    : TJanelaRelatorioReceber(QStringLiteral("Relatório Cartões Parcelados"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioPeriodoCArtoesParcelado"));
    semCodigo();
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    auto* caixa = new QGroupBox(QStringLiteral("Filtrar Por"), this);
    // The position in this list becomes the button id: 0 for "Vencimento", 1 for "Emissão".
    // confirmarClick tests for id 1.
    filtrar = opcoes(caixa, {QStringLiteral("Vencimento"), QStringLiteral("Emissão")}, 2);
    grade->addWidget(new QLabel(QStringLiteral("De"), this), kPrimeiraLinha, 0);
    grade->addWidget(de, kPrimeiraLinha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), kPrimeiraLinha, 2);
    grade->addWidget(ate, kPrimeiraLinha, 3);
    grade->addWidget(caixa, kPrimeiraLinha + 1, 0, 1, 4);
    // The dates take the first row and the box the next, so the base continues at the third.
    terminaTela(kPrimeiraLinha + 2);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    de->setFocus();
}

TFrmRelatorioPeriodoCArtoesParcelado::~TFrmRelatorioPeriodoCArtoesParcelado() {
    tulvar::ui::markClosing(this);
    // The global is reset only by the window it points at.
    if (FrmRelatorioPeriodoCArtoesParcelado == this)
        FrmRelatorioPeriodoCArtoesParcelado = nullptr;
}

// Errors of the run are not swallowed: the guard of the click shows them.
void TFrmRelatorioPeriodoCArtoesParcelado::confirmarClick() {
    const auto p = periodo();
    if (!p)
        return;
    // Only id 1 selects the issue date; id 0, and -1 when no button is checked, fall to the due
    // date.
    ListasParcelado l = ConsultaCartoesParcelados(conexao(), p->de, p->ate,
                                                  filtrar->checkedId() == 1 ? FiltroParcelado::Emissao
                                                                            : FiltroParcelado::Vencimento);
    report::Report r = RelatorioCartoesParcelados();
    r.setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório De Cartões Parcelados"));
    r.setParam(QStringLiteral("Pempresa"), NomeEmpresa);
    r.setParam(QStringLiteral("Pobs"), receivables::TextoPeriodoCheques(de->text(), ate->text()));
    // The lists are moved into the call, so l must not be read after this line. They have to be
    // attached before Executa runs the report.
    LigaParcelado(r, std::move(l));
    Executa(r);
}
