/*
 * Searches the query behind the grid by one column and a typed value. When the window is shown,
 * the kind of each result field is noted; a search takes the chosen column, checks the text
 * against the noted kind, builds the SQL and reopens the query. The search starts from the
 * ellipsis button, from F6, or when the focus leaves the box with text in it. CampoPesquisa must
 * be filled in the order of the query's columns, because its index is used directly on them.
 */
#include "shell/uFrmPesquisaAvancada.h"

#include "platform/ui/Guard.h"
#include "shell/FuncoesPesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

TFrmPesquisaAvancada* FrmPesquisaAvancada = nullptr;

TFrmPesquisaAvancada::TFrmPesquisaAvancada(QWidget* parent) : TFrmPesquisaComum(parent, 738, 350) {
    setObjectName(QStringLiteral("FrmPesquisaAvancada"));
    auto* topo = new QWidget(this);
    auto* l = new QGridLayout(topo);
    l->setContentsMargins(0, 0, 0, 0);
    TextoDescricao1 = new QLabel(QStringLiteral("Opções De Pesquisa"), topo);
    TextoDescricao1->setObjectName(QStringLiteral("TextoDescricao1"));
    CampoPesquisa = new QComboBox(topo);
    CampoPesquisa->setObjectName(QStringLiteral("CampoPesquisa"));
    CampoPesquisa->setEditable(false);
    TextoDescricao2 = new QLabel(QStringLiteral("Pesquisar Por"), topo);
    TextoDescricao2->setObjectName(QStringLiteral("TextoDescricao2"));
    ChavePesquisa = new QLineEdit(topo);
    ChavePesquisa->setObjectName(QStringLiteral("ChavePesquisa"));
    ComoMaiusculas(ChavePesquisa);
    ChavePesquisaBotao = new QToolButton(topo);
    ChavePesquisaBotao->setObjectName(QStringLiteral("ChavePesquisaBotao"));
    ChavePesquisaBotao->setText(QStringLiteral("..."));
    // A button that takes no focus leaves it in the box when clicked, so one click does not also
    // start a search through ChavePesquisaExit.
    ChavePesquisaBotao->setFocusPolicy(Qt::NoFocus);
    l->addWidget(TextoDescricao1, 0, 0);
    l->addWidget(CampoPesquisa, 1, 0);
    l->addWidget(TextoDescricao2, 0, 1);
    auto* caixa = new QHBoxLayout;
    caixa->setSpacing(0);
    caixa->addWidget(ChavePesquisa, 1);
    caixa->addWidget(ChavePesquisaBotao);
    l->addLayout(caixa, 1, 1);
    l->setColumnStretch(1, 1);
    ColocaPainelSuperior(topo);
    // Enter moves along this chain: from the search box it goes to confirmar, and the focus lost
    // on the way runs the search.
    setTabOrder(CampoPesquisa, ChavePesquisa);
    setTabOrder(ChavePesquisa, confirmar);
    setTabOrder(confirmar, cancelar);
    setTabOrder(cancelar, Grid);
    tulvar::ui::connectGuarded(ChavePesquisaBotao, &QToolButton::clicked, this,
                               &TFrmPesquisaAvancada::ChavePesquisaPropertiesButtonClick);
    // Comes last because LigaTeclas reaches only the controls that exist when it runs.
    LigaTeclas();
}

TFrmPesquisaAvancada::~TFrmPesquisaAvancada() {
    tulvar::ui::markClosing(this);
    if (FrmPesquisaAvancada == this)
        FrmPesquisaAvancada = nullptr;
}

void TFrmPesquisaAvancada::GuardaTipos() {
    // Returning before the clear keeps the kinds of the last open result, so the next search can
    // still be checked.
    if (!Tabela || !Tabela->isOpen())
        return;
    tipos_.clear();
    // Keys are lower case and the lookup lowers the name too, so a field "Nome" is found from a
    // column "NOME".
    for (int i = 0; i < Tabela->fieldCount(); ++i)
        tipos_.insert(Tabela->fieldName(i).toLower(), Tabela->fieldType(i));
}

void TFrmPesquisaAvancada::FormShow() {
    GuardaTipos();
    // FormShow runs at each show, hence the unique connection to the same query.
    if (Tabela)
        tulvar::ui::connectGuarded(Tabela, &TPesquisaQuery::Aberta, this, &TFrmPesquisaAvancada::GuardaTipos,
                                   Qt::UniqueConnection);
    if (CampoPesquisa->count() > 0)
        CampoPesquisa->setCurrentIndex(0);
    ChavePesquisa->setFocus();
}

void TFrmPesquisaAvancada::ChavePesquisaPropertiesButtonClick() {
    if (!Tabela)
        return;
    const int item = CampoPesquisa->currentIndex();
    // The index is -1 when no column is chosen.
    if (item < 0 || item >= Tabela->columns().size())
        return;
    const QString campo = Tabela->columns()[item].field;
    const QString tipo = RetornaTipoCampo(tipos_.value(campo.toLower(), 0));
    const QString texto = ChavePesquisa->text();
    // The kind check runs before the empty check, so blank text passes through ValidaDados first.
    if (!ValidaDados(texto, tipo)) {
        FuncoesPesquisaDados::Alerta(QStringLiteral("Dados Para Pesquisa Não São Válidos !"));
        ChavePesquisa->setFocus();
        return;
    }
    if (texto.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Preencha O Que Vai Ser Pesquisado !"), QStringLiteral("Aviso"));
        ChavePesquisa->setFocus();
        return;
    }
    tulvar::ui::guarded([&] {
        NomeColunaPesquisa = MontaColuna(campo);
        const TConsultaPesquisa c = ConsultaTipada(QStringLiteral("*"), NomeTabelaPesquisa, FiltrarPesquisa,
                                                   ParametrosFiltro, NomeColunaPesquisa, tipo, texto);
        Tabela->SetSQL(c.SQL, c.Params);
        Tabela->Open();
    });
}

// Blank text is left without a warning here, while the button and F6 do warn about it.
void TFrmPesquisaAvancada::ChavePesquisaExit() {
    if (!ChavePesquisa->text().trimmed().isEmpty())
        ChavePesquisaPropertiesButtonClick();
}

bool TFrmPesquisaAvancada::TeclaChavePesquisa(QKeyEvent* event) {
    if (event->key() == Qt::Key_F6) {
        ChavePesquisaPropertiesButtonClick();
        return true;
    }
    return TFrmPesquisaComum::TeclaChavePesquisa(event);
}

bool TFrmPesquisaAvancada::eventFilter(QObject* watched, QEvent* event) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (watched == ChavePesquisa && event->type() == QEvent::FocusOut) {
            // Another window taking the focus (a message box, a menu) is not leaving the box.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // The focus event still goes on to the base filter afterwards, so the box completes
            // its own focus handling. A hidden window starts no search.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
                ChavePesquisaExit();
        }
        return TFrmPesquisaComum::eventFilter(watched, event);
    });
}
