#pragma once

#include "platform/ui/ResultModel.h"

#include <QVariant>

#include <functional>
#include <optional>

// A grid model whose cells a page may present in its own way (a looked-up name, a picture); the
// cells it leaves show the row's own value.
class TModeloApresentado : public tulvar::ui::ResultModel {
public:
    using Apresenta = std::function<std::optional<QVariant>(const tulvar::ui::ResultModel&, int linha,
                                                            int coluna, int papel)>;
    TModeloApresentado(Apresenta apresenta, QObject* parent)
        : tulvar::ui::ResultModel(parent), apresenta_(std::move(apresenta)) {}

    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && index.row() < rowCount())
            if (const auto v = apresenta_(*this, index.row(), index.column(), role))
                return *v;
        return tulvar::ui::ResultModel::data(index, role);
    }

private:
    Apresenta apresenta_;
};
