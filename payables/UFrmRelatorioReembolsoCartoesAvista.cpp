/*
 * Prints what card operators reimburse over a period, filtered by card type, brand and kind of
 * credit. The constructor builds three option groups and two dates on the base window, and each
 * showing of the window sets the dates to today. On confirmation the button ids are cast straight
 * to the filter's enums, so the order of the option texts is part of the logic. The station given
 * at construction goes into both the filter and the issuer's parameters.
 */
#include "payables/UFrmRelatorioReembolsoCartoesAvista.h"

#include "payables/RecebimentoCartoes.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/RelatoriosCheques.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::payables;

TFrmRelatorioReembolsoCartoesAvista* FrmRelatorioReembolsoCartoesAvista = nullptr;

TFrmRelatorioReembolsoCartoesAvista::TFrmRelatorioReembolsoCartoesAvista(QWidget* parent,
                                                                         db::Connection* conexao, int estacao)
    : TJanelaRelatorioReceber(QStringLiteral("Relatório de Reembolso de Cartões de Crédito e Débito "),
                              parent, conexao),
      estacao_(estacao) {
    setObjectName(QStringLiteral("FrmRelatorioReembolsoCartoesAvista"));
    semCodigo();
    auto* caixaTipo = new QGroupBox(QStringLiteral("Tipo de Cartão"), this);
    tipoCartao =
        opcoes(caixaTipo, {QStringLiteral("Todos"), QStringLiteral("Débito"), QStringLiteral("Crédito")}, 3);
    auto* caixaBandeira = new QGroupBox(QStringLiteral("Bandeira"), this);
    bandeira = opcoes(
        caixaBandeira,
        {QStringLiteral("Todas"), QStringLiteral("Visa"), QStringLiteral("Master"), QStringLiteral("Outras")},
        4);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    caixaTipoCredito = new QGroupBox(QStringLiteral("Tipo Crédito"), this);
    tipoCredito =
        opcoes(caixaTipoCredito,
               {QStringLiteral("Todos"), QStringLiteral("à Vista"), QStringLiteral("Parcelado")}, 3);
    grade->addWidget(caixaTipo, kPrimeiraLinha, 0, 1, 4);
    grade->addWidget(caixaBandeira, kPrimeiraLinha + 1, 0, 1, 4);
    grade->addWidget(new QLabel(QStringLiteral("De"), this), kPrimeiraLinha + 2, 0);
    grade->addWidget(de, kPrimeiraLinha + 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), kPrimeiraLinha + 2, 2);
    grade->addWidget(ate, kPrimeiraLinha + 2, 3);
    grade->addWidget(caixaTipoCredito, kPrimeiraLinha + 3, 0, 1, 4);
    terminaTela(kPrimeiraLinha + 4);
    ui::connectGuarded(tipoCartao, &QButtonGroup::idToggled, this, [this](int id, bool ligado) {
        if (ligado)
            caixaTipoCredito->setEnabled(id != 1);
    });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioReembolsoCartoesAvista::~TFrmRelatorioReembolsoCartoesAvista() {
    // Leaves the global alone when it already points at another instance.
    tulvar::ui::markClosing(this);
    if (FrmRelatorioReembolsoCartoesAvista == this)
        FrmRelatorioReembolsoCartoesAvista = nullptr;
}

// Overwrites dates typed earlier whenever the window is shown again, while the option groups keep
// their choice. Focusing the checked button needs one to be checked by then.
void TFrmRelatorioReembolsoCartoesAvista::showEvent(QShowEvent* e) {
    TJanelaRelatorioReceber::showEvent(e);
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
    tipoCartao->checkedButton()->setFocus();
}

// Errors of the run are not swallowed: the guard of the click shows them.
void TFrmRelatorioReembolsoCartoesAvista::confirmarClick() {
    const auto p = periodo();
    if (!p)
        return;
    FiltroReembolso f;
    f.de = p->de;
    f.ate = p->ate;
    // These casts hold only while the enum values equal the button ids. Disabling the credit box
    // does not clear its choice, so with "Débito" chosen f.credito still carries the last one.
    f.tipo = static_cast<TipoCartao>(tipoCartao->checkedId());
    f.bandeira = static_cast<BandeiraCartao>(bandeira->checkedId());
    f.credito = static_cast<TipoCredito>(tipoCredito->checkedId());
    f.estacao = estacao_;
    report::Report r = RelatorioReembolsoCartoes();
    r.setParam(QStringLiteral("Pcabecalho"),
               QStringLiteral("Relatório de Reembolso de Cartões de Débito e Crédito"));
    r.setParam(QStringLiteral("Pobs"), receivables::TextoPeriodoCheques(de->text(), ate->text()));
    ParametrosEmitente(conexao(), estacao_, r);
    LigaReembolso(r, ConsultaReembolsoCartoes(conexao(), f));
    Executa(r);
}
