/*
 * Builds the settings window from one station's stored product parameters and writes the edited
 * values back. The constructor loads the record into `lidos_`, creates the controls and sets them
 * from it; `confirmarClick` goes the other way, from controls to a copy of the record and then to
 * the database. The check boxes come from the option list, keyed by column name, so the same key
 * serves loading and saving.
 */
#include "catalogue/uFrmParametrosProdutos.h"

#include "catalogue/uFrmCadastro.h"
#include "platform/ui/Guard.h"
#include "shell/uFrmMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmParametrosProdutos* FrmParametrosProdutos = nullptr;

// The station is picked in order: a positive argument, then the main window's station, then 1. So
// `estacao` 3 gives 3, and 0 with no main window gives 1.
TFrmParametrosProdutos::TFrmParametrosProdutos(QWidget* parent, tulvar::db::Connection* conexao, int estacao)
    : TJanelaCatalogo(QStringLiteral("Parâmetros Produtos"), parent, conexao),
      estacao_(estacao > 0 ? estacao : (FrmMenu ? FrmMenu->nParametrosEstacao.toInt() : 1)) {
    setObjectName(QStringLiteral("FrmParametrosProdutos"));
    // `this->` is needed because the constructor's `conexao` parameter hides the method of that
    // name.
    lidos_ = LeParametrosProdutos(this->conexao(), estacao_);
    auto* v = new QVBoxLayout(this);
    auto* ajuste = new QGroupBox(QStringLiteral("Ao Efetuar O Lançamento Da Entrada De Produtos"), this);
    ajuste->setObjectName(QStringLiteral("ajustar_margem_valor"));
    auto* av = new QVBoxLayout(ajuste);
    ajustar_margem =
        new QRadioButton(QStringLiteral("Ajustar A Margem De Lucro E Manter O Valor Da Venda"), ajuste);
    manter_margem =
        new QRadioButton(QStringLiteral("Manter A Margem De Lucro E Ajustar O Valor Da Venda"), ajuste);
    av->addWidget(ajustar_margem);
    av->addWidget(manter_margem);
    (lidos_.ajustar_margem_valor.trimmed() == QLatin1String("1") ? ajustar_margem : manter_margem)
        ->setChecked(true);
    v->addWidget(ajuste);
    for (const OpcaoParametroProduto& o : OpcoesParametrosProdutos()) {
        auto* c = new QCheckBox(o.rotulo, this);
        c->setObjectName(o.coluna);
        c->setChecked(lidos_.marcados.value(o.coluna, false));
        opcoes.insert(o.coluna, c);
        v->addWidget(c);
    }
    auto* f = new QFormLayout;
    casas_decimais = new QComboBox(this);
    casas_decimais->setObjectName(QStringLiteral("casas_decimais"));
    casas_decimais->addItem(QStringLiteral("2 - Ex: 0,00"), 2);
    casas_decimais->addItem(QStringLiteral("3 - Ex: 0,000"), 3);
    casas_decimais_entrada = new QComboBox(this);
    casas_decimais_entrada->setObjectName(QStringLiteral("casas_decimais_entrada"));
    casas_decimais_entrada->addItem(QStringLiteral("2 - Ex: 0,00"), 2);
    casas_decimais_entrada->addItem(QStringLiteral("3 - Ex: 0,000"), 3);
    casas_decimais_entrada->addItem(QStringLiteral("4 - Ex: 0,0000"), 4);
    // `findData` gives -1 for a value that isn't in the list, and `max` turns that into index 0. A
    // stored 5 therefore shows as the 2-decimal entry.
    casas_decimais->setCurrentIndex(std::max(0, casas_decimais->findData(lidos_.casas_decimais)));
    casas_decimais_entrada->setCurrentIndex(
        std::max(0, casas_decimais_entrada->findData(lidos_.casas_decimais_entrada)));
    f->addRow(QStringLiteral("Nº Casas Decimais no cadastro de Produtos"), casas_decimais);
    f->addRow(QStringLiteral("Nº Casas Decimais na entrada de Produtos"), casas_decimais_entrada);
    v->addLayout(f);
    // This call fills `confirmar` and `cancelar`, so it has to come before the connection below.
    v->addLayout(botoesConfirmaCancela(confirmar, cancelar));
    tulvar::ui::connectGuarded(confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    instalaTeclas();
}

TFrmParametrosProdutos::~TFrmParametrosProdutos() {
    tulvar::ui::markClosing(this);
    // The global is cleared only if it points to this window, so destroying another instance
    // leaves it alone.
    if (FrmParametrosProdutos == this)
        FrmParametrosProdutos = nullptr;
}

void TFrmParametrosProdutos::confirmarClick() {
    // Starting from the record as read keeps any value that has no control here.
    ParametrosProdutosEstacao p = lidos_;
    p.ajustar_margem_valor = ajustar_margem->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    for (auto it = opcoes.cbegin(); it != opcoes.cend(); ++it)
        p.marcados.insert(it.key(), it.value()->isChecked());
    p.casas_decimais = casas_decimais->currentData().toInt();
    p.casas_decimais_entrada = casas_decimais_entrada->currentData().toInt();
    GravaParametrosProdutos(conexao(), estacao_, p);
    lidos_ = LeParametrosProdutos(conexao(), estacao_);
    close();
}

TFrmParametrosProdutos* AbreParametrosProdutos(QWidget* parent) {
    return MostraCadastro(FrmParametrosProdutos, parent);
}
