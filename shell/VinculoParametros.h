#pragma once

#include "shell/LinhaParametros.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

// Binds the controls of a settings screen to the columns of its rows: each control shows its
// column when the rows are loaded and writes into the row as soon as the user changes it, and the
// other controls on the same column follow. Nothing reaches the database before the row is posted.
class TVinculosParametros : public QObject {
    Q_OBJECT
public:
    explicit TVinculosParametros(QObject* parent = nullptr);
    ~TVinculosParametros() override;

    // A check box. `marcado`/`desmarcado` empty: true/false on a boolean column, "S"/"N" on a text
    // one. A value that is neither shows cleared.
    void Check(QCheckBox* c, TLinhaParametros* linha, const QString& coluna, const QString& marcado = {},
               const QString& desmarcado = {});
    // A radio group: each button with the value it stores. `proposto`: the value shown, and written,
    // when the column is empty.
    void Radio(QWidget* grupo, TLinhaParametros* linha, const QString& coluna,
               const QList<QPair<QRadioButton*, QString>>& botoes, const QString& proposto = {});
    // A drop-down box that stores the chosen item's text; a stored value not among the items is
    // added so that it still shows. With `prefixo2` the box stores only the first two characters
    // of the item and shows the item that starts with the stored value. On an integer column the
    // (editable) box stores the typed or chosen whole number.
    void Lista(QComboBox* c, TLinhaParametros* linha, const QString& coluna, bool prefixo2 = false);
    // A text box: text (empty, or a masked box showing only its literals, stores null) or, on an
    // integer column, a whole number.
    void Texto(QLineEdit* e, TLinhaParametros* linha, const QString& coluna);
    // A masked text box whose column keeps the password protected; a value an older installation
    // stored in clear is shown and rewritten protected when the row is posted.
    void Senha(QLineEdit* e, TLinhaParametros* linha, const QString& coluna);
    // A number box with two decimals, shown with `prefixo` ("% ", "R$ ") and thousands dots.
    // `nuncaVazio`: clearing it stores 0.
    void Numero(QLineEdit* e, TLinhaParametros* linha, const QString& coluna, const QString& prefixo = {},
                bool nuncaVazio = false);
    // A spin box of whole numbers; its blank lowest step stands for an empty column.
    void Spin(QSpinBox* s, TLinhaParametros* linha, const QString& coluna);
    // A memo of at most `maximo` characters (0: no limit).
    void Memo(QPlainTextEdit* m, TLinhaParametros* linha, const QString& coluna, int maximo = 0);

    // Changes the prefix a number box shows (the boleto discount in reais or percent).
    void DefinePrefixo(QLineEdit* e, const QString& prefixo);

    // Shows every control from its row; proposed radio values are written into empty columns.
    void Carrega();
    // Shows again the controls of one column (after code changed the row).
    void Mostra(TLinhaParametros* linha, const QString& coluna);

    int quantidade() const;
    // The control's row and column; false when it is not bound.
    bool Coluna(const QWidget* controle, TLinhaParametros** linha, QString* coluna) const;

Q_SIGNALS:
    // The user changed the control and its value is in the row.
    void Alterado(QWidget* controle);

private:
    struct Vinculo;
    void Escreve(Vinculo& v);
    void MostraVinculo(Vinculo& v);
    Vinculo& Novo(QWidget* w, TLinhaParametros* linha, const QString& coluna, int tipo);
    QList<Vinculo*> vinculos_;
};
