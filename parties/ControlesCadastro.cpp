/*
 * Supplies the register forms with controls other than plain text boxes and carries their values
 * to and from the record. Each factory method creates a widget named after its column and files it
 * with two functions, one that shows a value and one that reads it. Showing, saving and enabling
 * then just walk that list, which the form class does from its own record hooks. The free
 * functions lay fields out on tab pages, a label above its control, and run a search window.
 */
#include "parties/ControlesCadastro.h"

#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>

GrupoOpcoes::GrupoOpcoes(const QString& titulo, const QList<QPair<QString, QString>>& opcoes, QWidget* parent)
    : QGroupBox(titulo, parent), opcoes_(opcoes), grupo_(new QButtonGroup(this)) {
    auto* l = new QHBoxLayout(this);
    for (int i = 0; i < opcoes_.size(); ++i) {
        auto* b = new QRadioButton(opcoes_[i].first);
        // The button's id is its index in `opcoes_`; naming, reading and setting the value all
        // rely on the two matching.
        grupo_->addButton(b, i);
        l->addWidget(b);
    }
    l->addStretch(1);
    // A change toggles two buttons, the old one off and the new one on. Reacting to the tick alone
    // gives one valorMudou per change, and none when the choice is cleared.
    connect(grupo_, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado)
            Q_EMIT valorMudou(valor());
    });
}

// The buttons take the group's name plus their index: "tipo" gives "tipo0", "tipo1" and so on.
void GrupoOpcoes::nomeia(const QString& nome) {
    setObjectName(nome);
    for (int i = 0; i < opcoes_.size(); ++i)
        grupo_->button(i)->setObjectName(nome + QString::number(i));
}

void GrupoOpcoes::semMoldura() {
    setTitle(QString());
    setFlat(true);
    setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0; padding: 0; }"));
    layout()->setContentsMargins(0, 0, 0, 0);
}

QString GrupoOpcoes::valor() const {
    const int i = grupo_->checkedId();
    // checkedId() is -1 while no button is ticked, which must not reach the list as an index.
    return i >= 0 ? opcoes_[i].second : QString();
}

// Ticks the option whose stored value matches exactly. With options "S" and "N", a value of "X"
// leaves none ticked, and valor() then returns an empty text.
void GrupoOpcoes::defineValor(const QString& valor) {
    for (int i = 0; i < opcoes_.size(); ++i)
        if (opcoes_[i].second == valor) {
            grupo_->button(i)->setChecked(true);
            return;
        }
    // No button chosen: exclusivity would keep the last one ticked.
    grupo_->setExclusive(false);
    for (QAbstractButton* b : grupo_->buttons())
        b->setChecked(false);
    // Switched back on only after the clearing, so that the next click again leaves a single
    // button ticked.
    grupo_->setExclusive(true);
}

namespace {
// A column missing from the record arrives as an invalid variant and counts as empty text.
// Trimming lets padded database values match the options.
QString textoDe(const QVariant& v) {
    return v.isValid() ? v.toString().trimmed() : QString();
}
} // namespace

// Only "S" ticks the box. Any other value, a null included, shows it unticked and is written as
// "N" at the next save.
QCheckBox* ControlesCadastro::simNao(const QString& coluna, const QString& rotulo) {
    auto* c = new QCheckBox(rotulo);
    c->setObjectName(coluna);
    controles_.append(
        {coluna.toLower(), c, [c](const QVariant& v) { c->setChecked(textoDe(v) == u"S"); },
         [c]() -> QVariant { return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); }});
    return c;
}

QSpinBox* ControlesCadastro::numero(const QString& coluna, int minimo, int maximo) {
    auto* s = new QSpinBox;
    s->setObjectName(coluna);
    s->setRange(minimo, maximo);
    // Text that is not a whole number counts as 0, and the box then keeps to its range: with a
    // minimum of 1, an empty column shows 1 and is saved as 1.
    controles_.append({coluna.toLower(), s, [s](const QVariant& v) { s->setValue(textoDe(v).toInt()); },
                       [s]() -> QVariant { return s->value(); }});
    return s;
}

QTimeEdit* ControlesCadastro::hora(const QString& coluna) {
    auto* t = new QTimeEdit;
    t->setObjectName(coluna);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    controles_.append({coluna.toLower(), t,
                       [t](const QVariant& v) {
                           const QString s = textoDe(v);
                           // Times are accepted with or without seconds, and anything else shows
                           // as 00:00. Reading back always adds the seconds, so "08:30" is saved
                           // as "08:30:00".
                           QTime h = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
                           if (!h.isValid())
                               h = QTime::fromString(s, QStringLiteral("HH:mm"));
                           t->setTime(h.isValid() ? h : QTime(0, 0));
                       },
                       [t]() -> QVariant { return t->time().toString(QStringLiteral("HH:mm:ss")); }});
    return t;
}

QComboBox* ControlesCadastro::escolha(const QString& coluna, const QList<QPair<QString, QString>>& itens) {
    auto* c = new QComboBox;
    c->setObjectName(coluna);
    c->setEditable(false);
    for (const auto& i : itens)
        c->addItem(i.first, i.second);
    // The lookup goes by the stored value, not the caption. An unknown value gives index -1, which
    // leaves the box without a selection and is read back as null.
    controles_.append({coluna.toLower(), c,
                       [c](const QVariant& v) { c->setCurrentIndex(c->findData(textoDe(v))); },
                       [c]() -> QVariant { return c->currentIndex() >= 0 ? c->currentData() : QVariant(); }});
    return c;
}

// No choice is saved as null rather than as empty text; an option whose stored value is itself
// empty is saved as null too.
GrupoOpcoes* ControlesCadastro::opcoes(const QString& coluna, const QString& titulo,
                                       const QList<QPair<QString, QString>>& itens) {
    auto* g = new GrupoOpcoes(titulo, itens);
    g->nomeia(coluna);
    controles_.append({coluna.toLower(), g, [g](const QVariant& v) { g->defineValor(textoDe(v)); },
                       [g]() -> QVariant {
                           const QString v = g->valor();
                           return v.isEmpty() ? QVariant() : QVariant(v);
                       }});
    return g;
}

void ControlesCadastro::mostra(const Valores& valores) const {
    for (const Controle& c : controles_) {
        // Filling in a record is not an edit: with the widget's signals blocked, a GrupoOpcoes for
        // one does not emit valorMudou. Whatever depends on a control has to be brought up to date
        // separately after loading.
        const QSignalBlocker b(c.widget);
        c.mostra(valores.value(c.coluna));
    }
}

// Overwrites the entry of each filed column, under the same lower-case key that mostra() reads.
void ControlesCadastro::grava(Valores& valores) const {
    for (const Controle& c : controles_)
        valores.insert(c.coluna, c.le());
}

void ControlesCadastro::libera(bool livre) const {
    for (const Controle& c : controles_)
        c.widget->setEnabled(livre);
}

// Moves a field found by its object name, with its label "lbl" + name if there is one. The pair
// takes two grid rows, label in `linha` and control below it. If the control is not found, the
// label stays where it is too.
void MoveCampo(QGridLayout* origem, QWidget* pagina, const QString& coluna, QGridLayout* destino, int linha,
               int coluna_) {
    QWidget* w = pagina->findChild<QWidget*>(coluna);
    QLabel* r = pagina->findChild<QLabel*>(QStringLiteral("lbl") + coluna);
    if (!w)
        return;
    if (r) {
        origem->removeWidget(r);
        destino->addWidget(r, linha, coluna_);
    }
    origem->removeWidget(w);
    destino->addWidget(w, linha + 1, coluna_);
}

QLabel* RotuloAcima(QGridLayout* destino, const QString& texto, QWidget* controle, int linha, int coluna) {
    auto* r = new QLabel(texto);
    // Named as MoveCampo expects, so the pair can be moved later. The control must already have
    // its object name when it gets here.
    r->setObjectName(QStringLiteral("lbl") + controle->objectName());
    r->setBuddy(controle);
    destino->addWidget(r, linha, coluna);
    destino->addWidget(controle, linha + 1, coluna);
    return r;
}

QString TFrmCadastroExtras::ChecaGravacao(Valores& valores) {
    extras.grava(valores);
    return QString();
}

void TFrmCadastroExtras::MostraRegistro(const Valores& valores) {
    extras.mostra(valores);
}

void TFrmCadastroExtras::ControlesLiberados(bool livre) {
    extras.libera(livre);
}

// Gives nothing when the current record's key is missing or not a whole number, so callers have to
// check before using it.
std::optional<qint64> TFrmCadastroExtras::codigoAtual() const {
    bool ok = false;
    const qint64 c = registroAtual().value(declaracao().chave.toLower()).toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(c) : std::nullopt;
}

// Order of steps: a record must be selected, then the optional notice, the confirmation, the
// optional check and the DELETE. A check that returns false ends the deletion with no message from
// here. A database error in the check or the DELETE shows `recusa`, and the reload follows only a
// completed DELETE.
void TFrmCadastroExtras::ExcluiComRecusa(const QString& recusa, const QString& avisoAntes,
                                         const std::function<bool(qint64)>& confere) {
    const auto codigo = codigoAtual();
    if (!codigo) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Exclusão !"));
        return;
    }
    if (!avisoAntes.isEmpty())
        Alerta(avisoAntes);
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    try {
        if (confere && !confere(*codigo))
            return;
        // Table and column names cannot be bound as parameters, so they go through identifier();
        // the key value is bound.
        conexao().exec(QStringLiteral("DELETE FROM ") + tulvar::db::identifier(declaracao().tabela) +
                           QStringLiteral(" WHERE ") + tulvar::db::identifier(declaracao().chave) +
                           QStringLiteral(" = :pChave"),
                       {{QStringLiteral("pChave"), *codigo}});
    } catch (const tulvar::db::Error&) {
        Alerta(recusa);
        return;
    }
    RecarregaAposExclusao();
}

// Adds the text of boxes that are shown but disabled; columns with no editor or an enabled one are
// left alone.
void TFrmCadastroExtras::gravaDesabilitados(Valores& valores, const QStringList& colunas) const {
    for (const QString& c : colunas) {
        QLineEdit* e = editor(c);
        if (!e || e->isEnabled())
            continue;
        const QString t = e->text();
        // Text without a letter or digit counts as empty, since an input mask leaves its literals
        // behind: "  /  /    " is saved as null, while "12/05/2020" is saved with its slashes.
        bool vazio = true;
        for (QChar ch : t)
            if (ch.isLetterOrNumber())
                vazio = false;
        const CampoCadastro* campo = nullptr;
        for (const CampoCadastro& x : declaracao().campos)
            if (x.coluna == c)
                campo = &x;
        valores.insert(campo ? campo->colunaDados() : c.toLower(), vazio ? QVariant() : QVariant(t));
    }
}

// Fills the grid row by row, two grid rows per line of fields. With `porLinha` 3, the field at
// index 4 has its label in row 2, column 1 and its control in row 3. `porLinha` must be above
// zero, as it is a divisor.
void MoveCampos(QGridLayout* origem, QWidget* pagina, const QStringList& colunas, QGridLayout* destino,
                int porLinha) {
    for (int i = 0; i < colunas.size(); ++i)
        MoveCampo(origem, pagina, colunas[i], destino, (i / porLinha) * 2, i % porLinha);
}

QGridLayout* NovaPagina(QTabWidget* abas, QWidget*& pagina, const QString& nome, const QString& titulo) {
    pagina = new QWidget;
    pagina->setObjectName(nome);
    auto* g = new QGridLayout(pagina);
    // The stretch in row 20 takes up the spare height and pushes the fields to the top, so they
    // should stay in the rows above it.
    g->setRowStretch(20, 1);
    abas->addTab(pagina, titulo);
    return g;
}

QToolButton* BotaoDaCaixa(QGridLayout* grade, QLineEdit* caixa, const QString& nome) {
    auto* b = new QToolButton;
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    // Without focus, the button is skipped by Tab, and a click on it leaves the cursor in the box.
    b->setFocusPolicy(Qt::NoFocus);
    int linha = 0, coluna = 0, rs = 0, cs = 0;
    // The position has to be read before the box is removed, because its index is gone afterwards.
    // The box must sit directly in `grade`; otherwise nothing is found and the pair lands in cell
    // 0, 0.
    grade->getItemPosition(grade->indexOf(caixa), &linha, &coluna, &rs, &cs);
    grade->removeWidget(caixa);
    auto* l = new QHBoxLayout;
    l->setSpacing(0);
    l->addWidget(caixa);
    l->addWidget(b);
    l->addStretch(1); // the button stays beside its box in a wide column
    grade->addLayout(l, linha, coluna);
    return b;
}

// Sets up a simple search completely before running it. `p` belongs to the caller, who can go on
// using what the search left in it after the return.
bool PesquisaCadastro(TPesquisaDados& p, QWidget* janela, tulvar::db::Connection& conexao,
                      const QString& titulo, const QString& tabela, const QString& chave,
                      const QString& coluna, const QString& colunas, const QStringList& descricoes) {
    p.setConnection(&conexao);
    p.JanelaPai = janela;
    p.TipoPesquisa = pdSimples;
    p.TituloPesquisa = titulo;
    p.TabelaPesquisa.Nome = tabela;
    p.TabelaPesquisa.ChavePrimaria = chave;
    p.TabelaPesquisa.ColunaPesquisa = coluna;
    p.TabelaPesquisa.SelectColunas = {colunas};
    p.GridPesquisa.DescricaoColunas = descricoes;
    return p.Execute();
}
