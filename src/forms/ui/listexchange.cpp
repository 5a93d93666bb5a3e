#include "forms/ui/listexchange.h"

namespace sorel::ui {
namespace {

ListExchange& current() {
  static ListExchange exchange;
  return exchange;
}

}  // namespace

void setListExchange(ListExchange exchange) {
  current() = std::move(exchange);
}

const ListExchange& listExchange() {
  return current();
}

}  // namespace sorel::ui
