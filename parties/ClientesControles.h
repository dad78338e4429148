#pragma once

#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QButtonGroup;

// A radio group of the customer record bound to the column of its name: each button stores its
// value; none chosen reads as null.
class EscolhaCliente : public QGroupBox {
    Q_OBJECT
public:
    using Itens = QList<QPair<QString, QString>>; // caption, stored value
    EscolhaCliente(const QString& coluna, const QString& titulo, const Itens& itens,
                   QWidget* parent = nullptr);

    QString coluna() const { return objectName().toLower(); }
    QString valor() const; // empty: none
    void defineValor(const QString& valor);
    QString textoEscolhido() const;

Q_SIGNALS:
    void valorMudou(const QString& valor);

private:
    QButtonGroup* grupo_ = nullptr;
    QStringList valores_;
};
