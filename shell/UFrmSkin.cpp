/*
 * Lets the user pick a skin and see it at once. A change of the combo text goes both to the shared
 * SkinController, which redraws, and to the shared parameter row from LinhaAparencia, where it
 * stays pending. ConfirmarClick stores the row, CancelarClick drops the change and puts the row's
 * skin back, and Esc closes with the change still pending, to be picked up by the next FormShow.
 * The sample controls serve only to show the look.
 */
#include "shell/UFrmSkin.h"

#include "platform/ui/Guard.h"
#include "shell/Aparencia.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Neither the constructor nor CriaSkin sets this plain pointer; the destructor clears it if it
// still points to the dying screen, so it does not dangle.
TFrmSkin* FrmSkin = nullptr;

namespace {
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Wraps an input and a small button into one widget. It is made without a parent, so the caller
// must add it to a layout, which takes it over. The button takes no focus, so Tab and Enter pass
// over it.
QWidget* ComBotao(const char* nome, const QString& textoBotao, QWidget* caixa) {
    auto* w = new QWidget;
    w->setObjectName(U(nome));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(caixa, 1);
    auto* b = new QToolButton;
    b->setText(textoBotao);
    b->setFocusPolicy(Qt::NoFocus);
    h->addWidget(b);
    return w;
}
} // namespace

TFrmSkin::TFrmSkin(tulvar::db::Connection& conexao, int estacao, QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao) {
    setObjectName(QStringLiteral("FrmSkin"));
    setWindowTitle(QStringLiteral("Aparencia"));
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QLabel(U("Aparência"));
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    titulo->setFont(f);
    v->addWidget(titulo);
    auto* linha = new QHBoxLayout;
    skins = new QComboBox;
    skins->setObjectName(QStringLiteral("skins"));
    skins->setEditable(true);
    // Names can be typed, but typing adds nothing to the list. The text signal also fires while
    // typing, so the preview follows letter by letter.
    skins->setInsertPolicy(QComboBox::NoInsert);
    skins->setMinimumWidth(260);
    linha->addWidget(skins, 1);
    Confirmar = new QPushButton(U("&Confirmar"));
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(U("C&ancelar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    linha->addWidget(Confirmar);
    linha->addWidget(Cancelar);
    v->addLayout(linha);
    MontaModelos();
    v->addWidget(Modelos, 1);
    tulvar::ui::connectGuarded(Confirmar, &QPushButton::clicked, this, &TFrmSkin::ConfirmarClick);
    tulvar::ui::connectGuarded(Cancelar, &QPushButton::clicked, this, &TFrmSkin::CancelarClick);
    tulvar::ui::connectGuarded(skins, &QComboBox::currentTextChanged, this, &TFrmSkin::skinsPropertiesChange);
    // Has to come last: findChildren goes down through all levels, but finds just the widgets
    // already placed under this one, the samples included.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TFrmSkin::~TFrmSkin() {
    tulvar::ui::markClosing(this);
    if (FrmSkin == this)
        FrmSkin = nullptr;
}

void TFrmSkin::MontaModelos() {
    // Sample controls that only show the look; none of them does anything.
    Modelos = new QGroupBox(QStringLiteral("Modelos"));
    Modelos->setObjectName(QStringLiteral("Modelos"));
    auto* g = new QGridLayout(Modelos);
    auto* botoes = new QHBoxLayout;
    for (const char* t : {" &Incluir - [F2] ", "&Excluir - [F3] ", "&Alterar - [F4]", "&Salvar - [F7]",
                          "[F8] - A&bandonar"}) {
        auto* b = new QPushButton(U(t));
        // Save and abandon are shown disabled so that both button states can be seen. The second
        // match includes the "&" of the caption, so changing that mnemonic would enable the
        // button.
        b->setEnabled(!QString::fromUtf8(t).contains(QLatin1String("Salvar")) &&
                      !QString::fromUtf8(t).contains(QLatin1String("A&bandonar")));
        botoes->addWidget(b);
    }
    g->addLayout(botoes, 0, 0, 1, 3);
    g->addWidget(ComBotao("ModeloReticencias", QStringLiteral("..."), new QLineEdit), 1, 0);
    auto* calc = new QLineEdit(QStringLiteral("0,00"));
    calc->setAlignment(Qt::AlignRight);
    g->addWidget(ComBotao("ModeloCalculadora", QStringLiteral("="), calc), 1, 1);
    auto* lookup = new QComboBox;
    lookup->addItems({QStringLiteral("Item 1"), QStringLiteral("Item 2")});
    g->addWidget(lookup, 1, 2);
    g->addWidget(new QSpinBox, 2, 0);
    auto* gostou = new QGroupBox(QStringLiteral("Gostou?"));
    auto* hg = new QHBoxLayout(gostou);
    auto* sim = new QRadioButton(QStringLiteral("Sim"));
    sim->setChecked(true);
    hg->addWidget(sim);
    hg->addWidget(new QRadioButton(U("Não")));
    g->addWidget(gostou, 2, 1);
    auto* moeda = new QLineEdit(QStringLiteral("R$ 1.234,56"));
    moeda->setAlignment(Qt::AlignRight);
    g->addWidget(moeda, 2, 2);
    g->addWidget(new QCheckBox(QStringLiteral("CheckBox")), 3, 0);
    auto* navegador = new QHBoxLayout;
    for (const char* t : {"|<", "<", ">", ">|", "+", "-", "^", "v", "x"}) {
        auto* b = new QToolButton;
        b->setText(QString::fromLatin1(t));
        navegador->addWidget(b);
    }
    g->addLayout(navegador, 3, 1, 1, 2);
    auto* memo = new QPlainTextEdit(QStringLiteral("Memo"));
    memo->setMaximumHeight(60);
    g->addWidget(memo, 4, 0);
    auto* paginas = new QTabWidget;
    paginas->setObjectName(QStringLiteral("Paginas"));
    for (int i = 0; i < 3; ++i)
        paginas->addTab(new QWidget, QStringLiteral("Paginas"));
    paginas->setMaximumHeight(80);
    g->addWidget(paginas, 4, 1);
    auto* grade = new QTableWidget(3, 3);
    grade->setHorizontalHeaderLabels(
        {QStringLiteral("Coluna 1"), QStringLiteral("Coluna 2"), QStringLiteral("Coluna 3")});
    grade->setMaximumHeight(120);
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->addWidget(grade, 4, 2);
}

void TFrmSkin::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QWidget::showEvent(e);
        // Centring applies only inside an MDI window, and the size is adjusted first because the
        // position depends on it. In a viewport of 1000 by 700, a window of 600 by 400 moves to
        // 499-299, 349-199, that is 200, 150.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->adjustSize();
            if (QMdiArea* area = sub->mdiArea())
                sub->move(area->viewport()->rect().center() - sub->rect().center());
        }
        FormShow();
    });
}

void TFrmSkin::FormShow() {
    // The shared row is kept only if it is open, belongs to this station and has a pending change,
    // as after Esc; in any other case it is read again from the database.
    TLinhaParametros& l = LinhaAparencia();
    if (!l.aberta() || l.estacao() != estacao_ || !l.pendente())
        l.Abre(conexao_, estacao_);
    // Filling the list changes the combo text. Without the blocker, skinsPropertiesChange would
    // run and mark the row as changed before the user touched anything.
    const QSignalBlocker b(skins);
    skins->clear();
    skins->addItems(NomesSkins());
    // A row the login has not created yet reads as no skin.
    const QString skin = l.texto(QStringLiteral("skin"));
    skins->setCurrentText(skin.isEmpty() ? QStringLiteral("NENHUMA") : skin);
}

// Preview step: the name reaches the controller and the row, but is not stored before
// ConfirmarClick calls Grava.
void TFrmSkin::skinsPropertiesChange() {
    TSkinController& c = SkinController();
    c.SkinName = skins->currentText();
    c.UseSkins = true;
    c.Refresh();
    LinhaAparencia().Define(QStringLiteral("skin"), skins->currentText());
}

void TFrmSkin::ConfirmarClick() {
    TLinhaParametros& l = LinhaAparencia();
    TSkinController& c = SkinController();
    const bool nenhuma = SemSkin(skins->currentText());
    // Whether a skin is in use is kept apart from its name: "ativo" gets N or S, while "skin"
    // already holds the text from the last change.
    l.Define(QStringLiteral("ativo"), nenhuma ? QStringLiteral("N") : QStringLiteral("S"));
    c.UseSkins = !nenhuma;
    c.Refresh();
    // If storing fails, the row goes back to editing and the screen stays open, so the user can
    // confirm again or cancel.
    if (!tulvar::ui::guarded([&] { l.Grava(); })) {
        l.Edita();
        return;
    }
    // The success is told only once the row is stored.
    Alerta(QStringLiteral("Alteração Feita com sucesso!!"));
    // The menu holds its own view of the appearance data; it is reopened, if open, to pick up the
    // stored row before the repaint.
    if (FrmMenu) {
        if (FrmMenu->Aparencia.isOpen())
            FrmMenu->Aparencia.reopen();
        FrmMenu->update();
    }
    close();
}

void TFrmSkin::CancelarClick() {
    TLinhaParametros& l = LinhaAparencia();
    // Must come before the skin is read below; otherwise the controller would be given the preview
    // name again.
    l.Cancela();
    TSkinController& c = SkinController();
    c.SkinName = l.texto(QStringLiteral("skin"));
    c.Refresh();
    close();
}

// Installed on all the child widgets, so the keys work wherever the focus is. Enter is tried
// first; Esc needs handling here because a plain QWidget, unlike a QDialog, does not close on it.
// Returning true keeps the key from the control.
bool TFrmSkin::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (EnterProximoControle(this, e))
            return true;
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Escape) {
                close(); // the preview stays on screen and the change stays pending
                return true;
            }
        }
        return QWidget::eventFilter(o, e);
    });
}

// The screen is created without a parent and is not shown; placing it in a window, and with that
// its ownership, is up to the caller.
TFrmSkin* CriaSkin(TFrmMenu& menu) {
    return new TFrmSkin(menu.Conexao(), NumeroEstacao(menu.nParametrosEstacao));
}
