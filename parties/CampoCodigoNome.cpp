/*
 * Pairs a code box with a read-only name box and keeps the two in step with a database table. A
 * code arrives either from the lookup window, which fills both boxes, or by typing, which is
 * checked when editing finishes. The methods write the code box with its signals blocked, so they
 * set the name themselves instead of relying on the text handler. The connection and the table
 * must be set before the first check or lookup, and the placeholder name doubles as the sign that
 * no code is chosen.
 */
#include "parties/CampoCodigoNome.h"

#include "platform/db/Connection.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

TCampoCodigoNome::TCampoCodigoNome(const QString& nomeCodigo, const QString& nomeNome, QWidget* parent)
    : QWidget(parent) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    codigo = new QLineEdit(this);
    codigo->setObjectName(nomeCodigo);
    codigo->setMaxLength(9);
    codigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), codigo));
    codigo->setToolTip(QStringLiteral("[F6] - Pesquisar Código"));
    codigo->installEventFilter(this);
    botao = new QToolButton(this);
    botao->setObjectName(nomeCodigo + QStringLiteral("Botao"));
    botao->setText(QStringLiteral("..."));
    // Clicking the button leaves the focus in the code box, so a half-typed code is not checked
    // before the lookup opens.
    botao->setFocusPolicy(Qt::NoFocus);
    nome = new QLineEdit(nomeVazio_, this);
    nome->setObjectName(nomeNome);
    nome->setReadOnly(true);
    nome->setFocusPolicy(Qt::NoFocus);
    h->addWidget(codigo, 1);
    h->addWidget(botao);
    h->addWidget(nome, 4);
    tulvar::ui::connectGuarded(botao, &QToolButton::clicked, this, [this] { PropertiesButtonClick(); });
    tulvar::ui::connectGuarded(codigo, &QLineEdit::editingFinished, this,
                               [this] { PropertiesEditValueChanged(); });
    // A name longer than its box reads from its start: setText leaves the cursor at the end,
    // which would scroll the box to show the surname alone.
    connect(nome, &QLineEdit::textChanged, nome, [this] { nome->setCursorPosition(0); });
    // Emptying the box by hand restores the placeholder at once, without waiting for the box to be
    // left.
    tulvar::ui::connectGuarded(codigo, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            nome->setText(nomeVazio_);
    });
}

void TCampoCodigoNome::setTabela(const QString& tabela, const QString& tituloPesquisa) {
    tabela_ = tabela;
    titulo_ = tituloPesquisa;
}

void TCampoCodigoNome::setNomeVazio(const QString& texto) {
    // The comparison needs the old placeholder, so it comes before the assignment; a real name on
    // show is left alone.
    if (nome->text() == nomeVazio_)
        nome->setText(texto);
    nomeVazio_ = texto;
}

void TCampoCodigoNome::setColunaNome(const QString& coluna, const QStringList& titulos) {
    colunaNome_ = coluna;
    titulos_ = titulos;
}

void TCampoCodigoNome::setPesquisaAvancada(const QString& colunas, const QStringList& titulos) {
    colunasAvancada_ = colunas;
    titulos_ = titulos;
}

bool TCampoCodigoNome::vazio() const {
    return codigo->text().trimmed().isEmpty();
}

std::optional<qint64> TCampoCodigoNome::Codigo() const {
    // While the name still shows the placeholder, a typed "41" has not been confirmed and counts
    // as no code. With an empty placeholder this test is skipped, because a blank name would then
    // prove nothing, and the typed code is returned as it stands.
    if (vazio() || (!nomeVazio_.isEmpty() && nome->text() == nomeVazio_))
        return std::nullopt;
    return codigo->text().trimmed().toLongLong();
}

void TCampoCodigoNome::setEnabled(bool on) {
    // QWidget::setEnabled is not virtual, so this version runs only when called on this type. It
    // switches the three inner widgets and leaves the container's own state untouched.
    codigo->setEnabled(on);
    botao->setEnabled(on);
    nome->setEnabled(on);
}

void TCampoCodigoNome::PropertiesButtonClick() {
    if (!codigo->isEnabled())
        return;
    TPesquisaDados p(this);
    p.setConnection(conexao_);
    p.JanelaPai = window();
    p.TituloPesquisa = titulo_;
    p.TabelaPesquisa.Nome = tabela_;
    p.TabelaPesquisa.ChavePrimaria = colunaCodigo_;
    p.TabelaPesquisa.ColunaPesquisa = colunaNome_;
    p.TabelaPesquisa.SelectColunas = {colunaCodigo_ + QStringLiteral(", ") + colunaNome_};
    // The advanced list replaces the simple code and name columns set just above, and the grid
    // gets as many columns as there are captions, so `titulos_` must match `colunas` one for one.
    if (!colunasAvancada_.isEmpty()) {
        p.TipoPesquisa = pdAvancada;
        p.TabelaPesquisa.SelectColunas = {colunasAvancada_};
        p.GridPesquisa.NumeroColunas = int(titulos_.size());
    }
    if (!titulos_.isEmpty())
        p.GridPesquisa.DescricaoColunas = titulos_;
    if (!p.Execute())
        return;
    // Both columns are read from the chosen row by name, so an advanced column list has to include
    // the code and the name column.
    const QSignalBlocker b(codigo);
    codigo->setText(p.ResultadoPesquisa().FieldText(colunaCodigo_));
    nome->setText(p.ResultadoPesquisa().FieldText(colunaNome_));
    Q_EMIT pesquisado();
}

void TCampoCodigoNome::PropertiesEditValueChanged() {
    const QString c = codigo->text().trimmed();
    // "0" and "000" both convert to 0 and are cleared here, before the lookup could warn about
    // them.
    if (zeroVazio_ && !c.isEmpty() && c.toLongLong() == 0) {
        const QSignalBlocker b(codigo);
        codigo->clear();
    }
    // The box is read again because the step above may have emptied it, while `c` still holds the
    // old text.
    if (codigo->text().trimmed().isEmpty()) {
        nome->setText(nomeVazio_);
        return;
    }
    // A guard that says no leaves both boxes as they are, without a lookup or a warning.
    if (guarda_ && !guarda_())
        return;
    // Table and column names cannot be bound as parameters, so they go in through identifier(),
    // while the code itself is bound. The code comes back as column 0 and the name as column 1.
    const tulvar::db::Result r =
        conexao_->exec(QStringLiteral("select %3, %1 from %2 where %3 = :nCod")
                           .arg(tulvar::db::identifier(colunaNome_), tulvar::db::identifier(tabela_),
                                tulvar::db::identifier(colunaCodigo_)),
                       {{QStringLiteral("nCod"), c.toLongLong()}});
    // The box is emptied before the warning, so if the warning makes editing finish again, the
    // check finds no code and does not repeat itself.
    if (r.isEmpty()) {
        {
            const QSignalBlocker b(codigo);
            codigo->clear();
        }
        nome->setText(nomeVazio_);
        Alerta(naoEncontrado_);
        if (focoAoFalhar_)
            codigo->setFocus();
        return;
    }
    {
        // The code as the row holds it ("0041" typed shows 41).
        const QSignalBlocker b(codigo);
        codigo->setText(r.text(0, 0));
    }
    nome->setText(r.text(0, 1));
}

bool TCampoCodigoNome::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        // Returning true consumes F6, so the line edit does not see it; other events go on to the
        // base class.
        if (o == codigo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F6) {
            PropertiesButtonClick();
            return true;
        }
        return QWidget::eventFilter(o, e);
    });
}
