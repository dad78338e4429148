/*
 * Builds a form for the details of one cheque row and saves what was typed. The kCampos table
 * drives both directions: the constructor makes one box per entry and files it in campos_ under
 * its column name, and ConfirmarClick walks the same table to convert each text by its type. Only
 * the due date and amount are filled in from vendas5; the other boxes open blank. The converted
 * values go to GravaCadastroCheque in one map, and the dialog is accepted only after that call
 * returns.
 */
#include "pos/uFrmManutencaoVendas6.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "pos/PagamentoVendaGravada.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

// The column name serves as object name, key in campos_ and key of the saved value, so it must be
// unique and match the table. The type selects both the input restriction and the conversion.
struct CampoCheque {
    const char* coluna;
    const char* caption;
    enum { Texto, Inteiro, Data, Valor } tipo;
    int tamanho;
};
// In the order the window shows them.
const CampoCheque kCampos[] = {
    {"vencimento", " Vencimento", CampoCheque::Data, 10},
    {"valor", " R$", CampoCheque::Valor, 15},
    {"comp", " Comp", CampoCheque::Inteiro, 9},
    {"numero_banco", " Nº Banco", CampoCheque::Inteiro, 9},
    {"agencia", " Agência", CampoCheque::Inteiro, 9},
    {"nome_banco", " Nome do Banco", CampoCheque::Texto, 20},
    {"c1", " C1", CampoCheque::Inteiro, 9},
    {"numero_conta", " Nº Conta", CampoCheque::Inteiro, 9},
    {"c2", " C2", CampoCheque::Inteiro, 9},
    {"numero_cheque", " Nº Cheque", CampoCheque::Inteiro, 9},
    {"serie", " Série", CampoCheque::Texto, 5},
    {"c3", " C3", CampoCheque::Inteiro, 9},
    {"titular", " Titular", CampoCheque::Texto, 60},
    {"cpf_cnpj_titular", " CPF/CNPJ", CampoCheque::Texto, 25},
    {"telefone_titular", " Telefone", CampoCheque::Texto, 15},
    {"celular_titular", " Celular", CampoCheque::Texto, 15},
    {"nome_cliente", " Nome Cliente", CampoCheque::Texto, 60},
    {"cpf_cnpj_cliente", " CPF/CNPJ", CampoCheque::Texto, 25},
    {"telefone_cliente", " Telefone", CampoCheque::Texto, 15},
    {"celular_cliente", " Celular", CampoCheque::Texto, 15},
    {"obs", " Observação", CampoCheque::Texto, 200},
};
// Adding or dropping an entry stops the build here; 21 fields fill exactly seven rows of three.
static_assert(std::size(kCampos) == 21);

} // namespace

TFrmManutencaoVendas6::TFrmManutencaoVendas6(db::Connection& conexao, qint64 pkVendas5, QWidget* parent)
    : QDialog(parent), conexao_(conexao), pk_(pkVendas5) {
    setObjectName(QStringLiteral("FrmManutencaoVendas6"));
    setWindowTitle(QStringLiteral("Inclusão Vendas / Cadastro Cheque"));
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    const auto r = conexao_.exec(QStringLiteral("SELECT vencimento, valor FROM vendas5 WHERE pk = :pPk"),
                                 {{QStringLiteral("pPk"), pk_}});
    for (int i = 0; i < int(std::size(kCampos)); ++i) {
        const CampoCheque& c = kCampos[i];
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(c.coluna));
        e->setMaxLength(c.tamanho);
        // Nine digits at most already keep the number below the validator's upper limit, so its
        // main effect is to accept digits only.
        if (c.tipo == CampoCheque::Inteiro)
            e->setValidator(new QIntValidator(0, 2147483647, e));
        if (c.tipo == CampoCheque::Data)
            e->setInputMask(QStringLiteral("00/00/0000; "));
        auto* rotulo = new QLabel(QString::fromUtf8(c.caption));
        rotulo->setBuddy(e);
        // Each group of three takes two grid rows, captions above boxes: field 7 has its caption
        // in row 4, column 1, and its box in row 5.
        g->addWidget(rotulo, (i / 3) * 2, i % 3);
        g->addWidget(e, (i / 3) * 2 + 1, i % 3);
        campos_.insert(QString::fromLatin1(c.coluna), e);
    }
    // A missing row or a null column leaves the box empty.
    if (r.rows() > 0) {
        if (const auto d = r.date(0, 0))
            campo(QStringLiteral("vencimento"))->setText(formatDate(*d));
        // A half rounds to the even digit, so 10.125 is shown as 10.12.
        if (const auto v = r.decimal(0, 1))
            campo(QStringLiteral("valor"))->setText(formatDecimal(*v, 2, Rounding::HalfEven));
    }
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"));
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    botoes->addWidget(Confirmar);
    botoes->addWidget(Cancelar);
    raiz->addLayout(botoes);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, &TFrmManutencaoVendas6::ConfirmarClick);
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* e : std::as_const(campos_))
        e->installEventFilter(this);
}

TFrmManutencaoVendas6::~TFrmManutencaoVendas6() {
    tulvar::ui::markClosing(this);
}

// Every field is converted before anything is written, so one bad date or amount leaves the row
// unchanged and the dialog open with the focus on that box.
void TFrmManutencaoVendas6::ConfirmarClick() {
    QMap<QString, QVariant> v;
    for (const CampoCheque& c : kCampos) {
        const QString coluna = QString::fromLatin1(c.coluna);
        const QString t = campo(coluna)->text().trimmed();
        // Because of its input mask an untouched date still reads "//", so the slashes are removed
        // before testing for blank. Blank fields are left out of the map rather than sent as empty
        // values.
        if (t.isEmpty() || (c.tipo == CampoCheque::Data && QString(t).remove(u'/').trimmed().isEmpty()))
            continue;
        switch (c.tipo) {
        case CampoCheque::Inteiro:
            v.insert(coluna, t.toLongLong());
            break;
        case CampoCheque::Data: {
            // A date only partly typed is not blank and ends up here, where it is refused.
            const auto d = parseScreenDate(campo(coluna)->text().trimmed());
            if (!d) {
                Alerta(QStringLiteral("Data Inválida !"));
                campo(coluna)->setFocus();
                return;
            }
            v.insert(coluna, *d);
            break;
        }
        case CampoCheque::Valor: {
            const auto d = parseScreenDecimal(t);
            if (!d) {
                Alerta(QStringLiteral("Valor Inválido !"));
                campo(coluna)->setFocus();
                return;
            }
            // Decimal is not a type QVariant knows by itself, hence fromValue.
            v.insert(coluna, QVariant::fromValue(*d));
            break;
        }
        case CampoCheque::Texto:
            v.insert(coluna, t);
        }
    }
    pos::GravaCadastroCheque(conexao_, pk_, v);
    accept();
}

// Lets Enter move on from box to box; keys not handled here, such as Esc, keep QDialog's usual
// behaviour.
bool TFrmManutencaoVendas6::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(this, false,
                         [&] {
                             if (e->type() != QEvent::KeyPress)
                                 return false;
                             return ui::enterMovesOn(this, static_cast<QKeyEvent*>(e));
                         }) ||
           QDialog::eventFilter(o, e);
}
