/*
 * Builds a form with one digits-only profile field per column, loads the stored rules row into it
 * and writes the row back on confirmation. montaCampo registers each field under its column name
 * in campos_, and that map then drives loading in FormCreate, collecting in valores, the lookups
 * and the focus changes. The fields must therefore exist before FormCreate runs. pk_ carries the
 * loaded row's key from FormCreate to ConfirmarClick, where an empty one means that no row was
 * found.
 */
#include "nfe/uFrmRegrasNfe.h"

#include "nfe/PesquisaPerfilFiscal.h"
#include "parties/ControlesCadastro.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;

TFrmRegrasNFe* FrmRegrasNFe = nullptr;

namespace {
constexpr int kEstadosPorLinha = 7;
}

TFrmRegrasNFe::TFrmRegrasNFe(QWidget* parent, db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Regras NFe"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRegrasNFe"));
    auto* raiz = new QVBoxLayout(this);
    usar_regras = new QCheckBox(QStringLiteral("Utilizar Regras na NFe?"), this);
    usar_regras->setObjectName(QStringLiteral("usar_regras"));
    raiz->addWidget(usar_regras);

    auto* estadual =
        new QGroupBox(QStringLiteral("Perfil para Clientes que Possuem Inscrição Estadual"), this);
    estadual->setObjectName(QStringLiteral("GrupoInscricaoEstadual"));
    auto* grade = new QGridLayout(estadual);
    const QList<CampoRegraNFe>& estados = EstadosRegrasNFe();
    // Each state takes two grid rows, caption above field, so the line number is doubled: index 9
    // gives 9 / 7 * 2 = row 2, column 2, with its field in row 3.
    for (int i = 0; i < estados.size(); ++i)
        montaCampo(grade, estados[i], (i / kEstadosPorLinha) * 2, i % kEstadosPorLinha);
    raiz->addWidget(estadual);

    auto* produtor = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Perfil para Clientes que Possuem Inscrição de Produtor"), this);
    produtor->addWidget(rotulo);
    auto* gradeProdutor = new QGridLayout;
    montaCampo(gradeProdutor, ProdutorRegrasNFe(), 0, 0);
    // The producer's field is captioned by the text beside it, not by letters of its own.
    if (QLabel* l = findChild<QLabel*>(QStringLiteral("lblpossui_ip"))) {
        l->hide();
        rotulo->setBuddy(campo(QStringLiteral("possui_ip")));
    }
    produtor->addLayout(gradeProdutor);
    produtor->addStretch(1);
    raiz->addLayout(produtor);
    raiz->addStretch(1);
    // Confirmar and Cancelar are null until this call, so naming and connecting them has to come
    // after it.
    raiz->addLayout(botoesConfirmaCancela(Confirmar, Cancelar));
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    instalaTeclas();
    FormCreate();
    usar_regras->setFocus();
}

TFrmRegrasNFe::~TFrmRegrasNFe() {
    ui::markClosing(this);
    // The global is cleared only if it still points here, so destroying one window does not drop
    // the reference to another.
    if (FrmRegrasNFe == this)
        FrmRegrasNFe = nullptr;
}

void TFrmRegrasNFe::montaCampo(QGridLayout* grade, const CampoRegraNFe& c, int linha, int coluna) {
    auto* e = new QLineEdit(this);
    e->setObjectName(c.coluna);
    e->setMaxLength(9);
    e->setMaximumWidth(70);
    // An empty text matches too, so a field can be left blank. The validator is the field's child
    // and is deleted with it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    auto* l = new QLabel(c.rotulo, this);
    // The constructor finds the producer's caption by this name in order to hide it.
    l->setObjectName(QStringLiteral("lbl") + c.coluna);
    l->setBuddy(e);
    grade->addWidget(l, linha, coluna);
    grade->addWidget(e, linha + 1, coluna);
    QToolButton* b = BotaoDaCaixa(grade, e, c.coluna + QStringLiteral("Botao"));
    b->setToolTip(QStringLiteral("Pesquisar Perfil [F6]"));
    // The column name is copied into the handler, which runs long after the reference c has gone
    // out of scope.
    ui::connectGuarded(b, &QToolButton::clicked, this, [this, col = c.coluna] { PesquisaCfopClick(col); });
    campos_.insert(c.coluna, e);
    botoes_.insert(c.coluna, b);
}

void TFrmRegrasNFe::FormCreate() {
    const std::optional<TRegrasNFe> r = LeRegrasNFe(conexao());
    // Any earlier key is forgotten first, so a reload that finds no row does not leave the old key
    // for the next save.
    pk_.reset();
    if (r) {
        pk_ = r->value(QStringLiteral("pk")).toLongLong();
    }
    // Without a row each value read from v is invalid, which unticks the box and blanks the
    // fields.
    const TRegrasNFe v = r.value_or(TRegrasNFe());
    usar_regras->setChecked(v.value(QStringLiteral("usar_regras")).toString().trimmed() == u"S");
    for (auto it = campos_.cbegin(); it != campos_.cend(); ++it)
        it.value()->setText(v.value(it.key()).toString());
}

TRegrasNFe TFrmRegrasNFe::valores() const {
    TRegrasNFe v;
    v.insert(QStringLiteral("usar_regras"),
             usar_regras->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    for (auto it = campos_.cbegin(); it != campos_.cend(); ++it) {
        const QString t = it.value()->text().trimmed();
        // A blank field is stored as a null value, not as an empty string.
        v.insert(it.key(), t.isEmpty() ? QVariant() : QVariant(t));
    }
    return v;
}

void TFrmRegrasNFe::ConfirmarClick() {
    const TRegrasNFe v = valores();
    // Checked before the row is written: a code that names no profile is told by its state, and
    // nothing is saved.
    if (const auto desconhecido = PerfilDesconhecido(conexao(), v)) {
        Alerta(QStringLiteral("Perfil Não Encontrado !\r\n") + desconhecido->rotulo);
        campo(desconhecido->coluna)->setFocus();
        return;
    }
    // close() comes after the write, so an exception from the write skips it and the edits stay on
    // screen.
    GravaRegrasNFe(conexao(), v, pk_);
    close();
}

void TFrmRegrasNFe::PesquisaCfopClick(const QString& coluna) {
    TPesquisaDados p(this);
    if (!PesquisaPerfilFiscal(p, this, conexao()))
        return;
    campo(coluna)->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("codigo")));
    campo(coluna)->setFocus();
}

bool TFrmRegrasNFe::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(this, false, [&]() -> bool {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            auto* w = qobject_cast<QLineEdit*>(o);
            if (k->key() == Qt::Key_F6 && k->modifiers() == Qt::NoModifier && w) {
                // The map is searched by widget to recover the column name. F6 in a line edit that
                // is not a profile field falls through to the base filter.
                for (auto it = campos_.cbegin(); it != campos_.cend(); ++it)
                    if (it.value() == w) {
                        PesquisaCfopClick(it.key());
                        return true;
                    }
            }
        }
        return TJanelaCatalogo::eventFilter(o, e);
    });
}
