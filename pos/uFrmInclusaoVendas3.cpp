#include "pos/uFrmInclusaoVendas3.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "pos/ChequesVenda.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::pos;

TFrmInclusaoVendas3* FrmInclusaoVendas3 = nullptr;

namespace {
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

enum class Tipo { Data, Valor, Inteiro, Texto };
struct Controle {
    const char* coluna;
    const char* rotulo;
    Tipo tipo;
    int tamanho;
    const char* mascara;
};
// In the work table's order; the labels keep their leading blank.
constexpr Controle kControles[] = {
    {"VENCIMENTO", " Vencimento", Tipo::Data, 10, "99/99/9999"},
    {"VALOR", " R$", Tipo::Valor, 0, nullptr},
    {"COMP", " Comp", Tipo::Inteiro, 9, nullptr},
    {"NUMERO_BANCO", " Nº Banco", Tipo::Inteiro, 9, nullptr},
    {"AGENCIA", " Agência", Tipo::Inteiro, 9, nullptr},
    {"NOME_BANCO", " Nome do Banco", Tipo::Texto, 20, nullptr},
    {"C1", " C1", Tipo::Inteiro, 9, nullptr},
    {"NUMERO_CONTA", " Nº Conta", Tipo::Inteiro, 9, nullptr},
    {"C2", " C2", Tipo::Inteiro, 9, nullptr},
    {"NUMERO_CHEQUE", " Nº Cheque", Tipo::Inteiro, 9, nullptr},
    {"SERIE", " Série", Tipo::Texto, 5, nullptr},
    {"C3", " C3", Tipo::Inteiro, 9, nullptr},
    {"TITULAR", " Titular", Tipo::Texto, 60, nullptr},
    {"NOME_CLIENTE", " Nome Cliente", Tipo::Texto, 60, nullptr},
    {"CPF_CNPJ_TITULAR", " CPF/CNPJ", Tipo::Texto, 25, nullptr},
    {"TELEFONE_TITULAR", " Telefone", Tipo::Texto, 15, "(99)9999-9999"},
    {"CPF_CNPJ_CLIENTE", " CPF/CNPJ", Tipo::Texto, 25, nullptr},
    {"TELEFONE_CLIENTE", " Telefone", Tipo::Texto, 15, "(99)9999-9999"},
    {"CELULAR_CLIENTE", " Celular", Tipo::Texto, 15, "(99)99999-9999"},
    {"CELULAR_TITULAR", " Celular", Tipo::Texto, 15, "(99)99999-9999"},
    {"OBS", " Observação", Tipo::Texto, 200, nullptr},
};

// What a control holds: nothing for a mask without a digit typed.
QString Texto(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    if (!e->inputMask().isEmpty() && !t.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return {};
    return t;
}
} // namespace

TFrmInclusaoVendas3::TFrmInclusaoVendas3(db::Connection& c, const TTabelasVenda& t, qint64 cheque,
                                         qint64 cliente, QWidget* parent)
    : QDialog(parent), c_(c), t_(t), cheque_(cheque), cliente_(cliente) {
    setObjectName(QStringLiteral("FrmInclusaoVendas3"));
    setWindowTitle(QStringLiteral("Inclusão Vendas / Cadastro Cheque"));
    setModal(true);
    resize(823, 193);
    FrmInclusaoVendas3 = this;
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int i = 0;
    for (const Controle& k : kControles) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(k.coluna));
        if (k.mascara)
            e->setInputMask(QLatin1String(k.mascara));
        if (k.tamanho > 0)
            e->setMaxLength(k.tamanho);
        if (k.tipo == Tipo::Inteiro)
            InstalaSomenteNumeros(e);
        if (k.tipo == Tipo::Texto && !k.mascara)
            InstalaMaiusculas(e);
        if (k.tipo == Tipo::Valor)
            e->setEnabled(false);
        campos_.insert(QLatin1String(k.coluna), e);
        auto* rotulo = new QLabel(QString::fromUtf8(k.rotulo), this);
        rotulo->setBuddy(e);
        const int linha = i / 4, coluna = (i % 4) * 2;
        g->addWidget(rotulo, linha, coluna);
        g->addWidget(e, linha, coluna + 1);
        e->installEventFilter(this);
        ++i;
    }
    v->addLayout(g);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("confirmar"));
    cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    v->addLayout(botoes);
    confirmar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    ui::connectGuarded(confirmar, &QPushButton::clicked, this, &TFrmInclusaoVendas3::confirmarClick);
    ui::connectGuarded(cancelar, &QPushButton::clicked, this, &TFrmInclusaoVendas3::cancelarClick);
}

TFrmInclusaoVendas3::~TFrmInclusaoVendas3() {
    if (FrmInclusaoVendas3 == this)
        FrmInclusaoVendas3 = nullptr;
}

QLineEdit* TFrmInclusaoVendas3::Campo(const QString& coluna) const {
    return campos_.value(coluna.toUpper());
}

void TFrmInclusaoVendas3::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_)
        return;
    mostrado_ = true;
    ui::guarded([this] { FormShow(); });
}

void TFrmInclusaoVendas3::Carrega(const db::Result& r, int linha, bool soRegistro) {
    for (const Controle& k : kControles) {
        const QString coluna = QLatin1String(k.coluna);
        if (soRegistro && (k.tipo == Tipo::Data || k.tipo == Tipo::Valor))
            continue;
        const int col = r.column(coluna.toLower());
        if (col < 0)
            continue;
        QLineEdit* e = campos_.value(coluna);
        if (k.tipo == Tipo::Data)
            e->setText(r.date(linha, col).value_or(QDate()).toString(kFormatoData));
        else if (k.tipo == Tipo::Valor)
            e->setText(r.decimal(linha, col).value_or(Decimal(0, 2)).toString());
        else
            e->setText(r.text(linha, col));
    }
}

void TFrmInclusaoVendas3::FormShow() {
    const auto todos = c_.exec(QStringLiteral("SELECT * FROM ") + t_.sql(TabelaVenda::Vendas5) +
                               QStringLiteral(" ORDER BY PK"));
    int atual = -1;
    for (int i = 0; i < todos.rows(); ++i)
        if (todos.integer(i, QStringLiteral("pk")) == cheque_)
            atual = i;
    if (atual < 0) {
        reject();
        return;
    }
    Carrega(todos, atual, false);
    // A later cheque of the sale is most often from the same account as the first.
    if (Campo(QStringLiteral("TITULAR"))->text().trimmed().isEmpty() && atual > 0)
        Carrega(todos, 0, true);
    const auto cli = c_.exec(
        QStringLiteral("SELECT NOME, CPF, CNPJ, CELULAR, TELEFONE, PESSOA FROM CLIENTES WHERE CODIGO =:wCOD"),
        {{QStringLiteral("wCOD"), cliente_}});
    if (cli.rows() > 0) {
        TClienteCheque k{cli.text(0, 0), cli.text(0, 1), cli.text(0, 2),
                         cli.text(0, 3), cli.text(0, 4), cli.text(0, 5)};
        auto poe = [&](const char* coluna, const QString& valor) {
            Campo(QLatin1String(coluna))->setText(valor.trimmed().toUpper());
        };
        if (Campo(QStringLiteral("TITULAR"))->text().trimmed().isEmpty() &&
            Pergunta(QString::fromUtf8(kCopiarTitular))) {
            poe("TITULAR", k.nome);
            poe("TELEFONE_TITULAR", k.telefone);
            poe("CELULAR_TITULAR", k.celular);
            poe("CPF_CNPJ_TITULAR", k.documento());
        }
        if (Campo(QStringLiteral("NOME_CLIENTE"))->text().trimmed().isEmpty() &&
            Pergunta(QString::fromUtf8(kCopiarEntregou))) {
            poe("NOME_CLIENTE", k.nome);
            poe("TELEFONE_CLIENTE", k.telefone);
            poe("CELULAR_CLIENTE", k.celular);
            poe("CPF_CNPJ_CLIENTE", k.documento());
        }
    }
    Campo(QStringLiteral("COMP"))->setFocus();
}

void TFrmInclusaoVendas3::Grava() {
    QString sets;
    db::Params p;
    int n = 0;
    for (const Controle& k : kControles) {
        if (k.tipo == Tipo::Valor)
            continue;
        const QString coluna = QString(QLatin1String(k.coluna)).toLower();
        const QString nome = QStringLiteral("p") + QString::number(n++);
        const QString texto = Texto(campos_.value(QLatin1String(k.coluna)));
        QVariant valor;
        if (k.tipo == Tipo::Data) {
            const QDate d = QDate::fromString(texto, kFormatoData);
            valor = d.isValid() ? QVariant(d) : QVariant();
        } else if (k.tipo == Tipo::Inteiro) {
            bool ok = false;
            const qint64 x = texto.toLongLong(&ok);
            valor = ok ? QVariant(x) : QVariant();
        } else {
            valor = texto;
        }
        sets += db::identifier(coluna) + QStringLiteral(" = :") + nome + QStringLiteral(", ");
        p.append({nome, valor});
    }
    sets += QStringLiteral("dados = 'S'");
    p.append({QStringLiteral("pPk"), cheque_});
    c_.exec(QStringLiteral("UPDATE ") + t_.sql(TabelaVenda::Vendas5) + QStringLiteral(" SET ") + sets +
                QStringLiteral(" WHERE pk = :pPk"),
            p);
}

void TFrmInclusaoVendas3::confirmarClick() {
    TRegistroCheque r;
    r.titular = Texto(Campo(QStringLiteral("TITULAR")));
    r.cpfCnpjTitular = Texto(Campo(QStringLiteral("CPF_CNPJ_TITULAR")));
    r.temVencimento = QDate::fromString(Texto(Campo(QStringLiteral("VENCIMENTO"))), kFormatoData).isValid();
    if (const auto recusa = ConfereRegistroCheque(r)) {
        Alerta(recusa->mensagem);
        if (QLineEdit* e = Campo(recusa->foco))
            e->setFocus();
        return;
    }
    Grava();
    accept();
}

void TFrmInclusaoVendas3::cancelarClick() {
    if (!Pergunta(QString::fromUtf8(kCancelarCheque)))
        return;
    reject();
}

void TFrmInclusaoVendas3::keyPressEvent(QKeyEvent* e) {
    // Esc leaves without writing, and without asking.
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFrmInclusaoVendas3::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            return ui::enterMovesOn(this, k);
    }
    return QDialog::eventFilter(o, e);
}
