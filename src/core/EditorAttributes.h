// EnumAttirbute and FieldNameLabelAttribute: display names of fields for editors, one for an
// enumeration field and one for any field. They go into the type registry's field labels
// (TypeBuilder::Label) and change nothing in the game:
//   t.Field("changeType", &CountingNumber::changeType).Label(EnumAttirbute("变化方式").name);
#pragma once

#include <string>

namespace Brawnlane {

class EnumAttirbute {
public:
    explicit EnumAttirbute(std::string name) : name(std::move(name)) {}
    const std::string name;
};

class FieldNameLabelAttribute {
public:
    explicit FieldNameLabelAttribute(std::string name) : name(std::move(name)) {}
    const std::string name;
};

}  // namespace Brawnlane
